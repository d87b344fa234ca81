#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>

#include <memory>

#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_window_backend.h"
#include "res/resources.h"
#include "tests/gui/recording_events.h"

namespace tavrik::testing {

// The main dialog's window built by the Qt backend from its template, not yet shown; the test
// shows it as it needs and acts on it as a user would.
class ConverterWindowFixture : public ::testing::Test {
protected:
    ConverterWindowFixture()
        : owned(backend.CreateDialogWindow(ConverterDialogTemplate(), events, nullptr)),
          window(static_cast<CQtDialogWindow*>(owned.get()))
    {
    }

    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(window->ControlWidget(id)); }

    CQtWindowBackend backend;
    RecordingEvents events;
    std::unique_ptr<IWindow> owned;
    CQtDialogWindow* window;
};

} // namespace tavrik::testing

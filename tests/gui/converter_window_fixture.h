#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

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

    // Window keys reach only the active window. Once a popup has closed, a window manager
    // gives the window the activation back; offscreen the test does.
    void WaitUntilActive() const
    {
        QDialog* dialog = window->Dialog();
        if (QGuiApplication::focusWindow() != dialog->windowHandle()) dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    }

    CQtWindowBackend backend;
    RecordingEvents events;
    std::unique_ptr<IWindow> owned;
    CQtDialogWindow* window;
};

} // namespace tavrik::testing

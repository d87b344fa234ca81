// Pictures of the converter's window for a look by eye, at the screen's scale: the main window
// as the program starts with a path, with the voice list opened, and a message box over it;
// under a window manager also the screen there, with the window manager's frame.
#include <filesystem>
#include <iostream>
#include <memory>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QTest>

#include "app/converter_app.h"
#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_window_backend.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "tests/gui/recording_events.h"
#include "tests/gui/gui_helpers.h"
#include "tests/gui/user_script.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {
namespace {

// The picture saved is the window at the screen's scale: as many pixels as it is large times
// the scale.
void ExpectScaledPicture(const std::string& path, const QSize& logicalSize, qreal scale)
{
    const QImage picture(QString::fromStdString(path));
    ASSERT_FALSE(picture.isNull()) << path;
    EXPECT_GE(picture.width(), qRound(logicalSize.width() * scale)) << path;
    EXPECT_GE(picture.height(), qRound(logicalSize.height() * scale)) << path;
    std::cout << "screenshot: " << path << '\n';
}

TEST(Screenshots, TheMainWindowAndItsOpenedVoiceList)
{
    CTempDir dir;
    const std::string input = dir.File("route.mem");
    WriteFileBytes(input, MakeMemImage(MakeNumberedPoints(1)));
    CQtWindowBackend backend;
    CFixedClock clock;
    CConverterApp app(backend, clock);
    CUserScript user;
    user.InWindow(IDD_CONVERTER_DIALOG, [&](QDialog* window) {
        // The window as the user sees it, active (without a window manager the test gives it
        // the activation, as far as the platform lets it).
        if (!window->isActiveWindow()) window->activateWindow();
        (void)QTest::qWaitForWindowActive(window, 2000);
        const std::string suffix = ScaleSuffix(window) + "-" + QGuiApplication::platformName().toStdString();
        const qreal scale = window->devicePixelRatioF();
        ExpectScaledPicture(SaveScreenshot(window, "main-window-" + suffix), window->size(), scale);
        const std::string framed = SaveScreenWithFrame(window, "framed-main-window");
        if (!framed.empty()) std::cout << "screenshot: " << framed << '\n';

        auto* voice = qobject_cast<QComboBox*>(ControlOf(window, IDC_VOICE));
        ASSERT_NE(voice, nullptr);
        // As a click on the box opens it: the focus moves there first.
        voice->setFocus(Qt::MouseFocusReason);
        voice->showPopup();
        EXPECT_FALSE(ControlOf(window, IDC_INPUT_PATH)->hasFocus());
        ProcessEvents();
        QWidget* popup = voice->view()->window();
        EXPECT_TRUE(popup->isVisible());
        ExpectScaledPicture(SaveScreenshotWithPopup(window, popup, "voice-list-" + suffix), window->size(), scale);
        const std::string framedList = SaveScreenWithFrame(window, "framed-voice-list", popup);
        if (!framedList.empty()) std::cout << "screenshot: " << framedList << '\n';
        voice->hidePopup();
        PressEscape(window);
    });
    EXPECT_EQ(app.Run({"/usr/bin/tavrik", input}), 0);
    EXPECT_EQ(user.Remaining(), 0u);
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
}

TEST(Screenshots, AMessageBoxOverTheMainWindow)
{
    CQtWindowBackend backend;
    RecordingEvents events;
    const std::unique_ptr<IWindow> owned = backend.CreateDialogWindow(ConverterDialogTemplate(), events, nullptr);
    QDialog* window = static_cast<CQtDialogWindow*>(owned.get())->Dialog();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    CUserScript user;
    std::string framed = "no message box";
    user.InMessageBox([&](QMessageBox* box) {
        framed = SaveScreenWithFrame(box, "framed-message-box");
        PressOk(box);
    });
    backend.ShowMessageBox(owned.get(), "ファイルが見つかりませんでした。", "tavrik", MessageIcon::Warning);
    EXPECT_EQ(user.Remaining(), 0u);
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
    if (!framed.empty()) std::cout << "screenshot: " << framed << '\n';
}

} // namespace
} // namespace tavrik::testing

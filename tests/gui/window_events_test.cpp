// What the user does to a dialog window reaches its dialog: buttons, keys, the close box, the
// menus, drops, the up-down control; and the controls keep what the dialog puts in them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_window_backend.h"
#include "platform/qt/up_down_arrows.h"
#include "platform/qt/window_event_filter.h"
#include "platform/window/window_ids.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "tests/gui/gui_helpers.h"
#include "tests/gui/recording_events.h"
#include "tests/gui/user_script.h"

namespace tavrik::testing {
namespace {

// The main dialog's window shown (not modal), as a user sees it.
class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owned = backend.CreateDialogWindow(ConverterDialogTemplate(), events, nullptr);
        window = static_cast<CQtDialogWindow*>(owned.get());
        window->Dialog()->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->Dialog()));
    }

    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(window->ControlWidget(id)); }
    CUpDownArrows* Arrows() const { return dynamic_cast<CUpDownArrows*>(window->ControlWidget(IDC_ICON_SPIN)); }

    // A point of the client area where no control lies.
    QPoint Background() const { return {window->ClientArea()->width() - 3, window->ClientArea()->height() / 2}; }

    CQtWindowBackend backend;
    RecordingEvents events;
    std::unique_ptr<IWindow> owned;
    CQtDialogWindow* window = nullptr;
};

TEST_F(WindowEventsTest, ButtonsAndKeysBecomeCommands)
{
    QTest::mouseClick(window->ControlWidget(IDC_BROWSE_INPUT), Qt::LeftButton);
    QTest::mouseClick(window->ControlWidget(IDC_BROWSE_OUTPUT), Qt::LeftButton);
    QTest::mouseClick(window->ControlWidget(IDCANCEL), Qt::LeftButton);
    QTest::mouseClick(window->ControlWidget(IDOK), Qt::LeftButton);
    // Enter in an edit field presses the default button; Esc cancels.
    window->SetFocus(IDC_OUTPUT_PATH);
    QTest::keyClick(Edit(IDC_OUTPUT_PATH), Qt::Key_Return);
    QTest::keyClick(Edit(IDC_OUTPUT_PATH), Qt::Key_Escape);
    EXPECT_EQ(events.commands,
              (std::vector<int>{IDC_BROWSE_INPUT, IDC_BROWSE_OUTPUT, IDCANCEL, IDOK, IDOK, IDCANCEL}));
    EXPECT_TRUE(events.sysCommands.empty());
    // None of them closes the window: the dialog decides.
    EXPECT_TRUE(window->Dialog()->isVisible());
}

TEST_F(WindowEventsTest, TheCloseBoxIsASystemCommandAndLeavesTheWindowOpen)
{
    window->Dialog()->close();
    EXPECT_EQ(events.sysCommands, std::vector<unsigned>{SC_CLOSE});
    EXPECT_TRUE(events.commands.empty());
    EXPECT_TRUE(window->Dialog()->isVisible());
}

TEST_F(WindowEventsTest, TheMenuItemIsACommandOnceTheMenuHasClosed)
{
    QMenuBar* menuBar = window->MenuBar();
    QAction* help = menuBar->actions().front();
    QTest::mouseClick(menuBar, Qt::LeftButton, Qt::NoModifier, menuBar->actionGeometry(help).center());
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    QAction* version = popup->actions().front();
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(version).center());
    EXPECT_TRUE(events.commands.empty()) << "delivered only after the menu has gone";
    ProcessEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(events.commands, std::vector<int>{ID_HELP_VERSION});
}

TEST_F(WindowEventsTest, TheBackgroundsContextMenuOffersTheSystemMenu)
{
    window->AppendSystemMenuSeparator();
    window->AppendSystemMenuItem(IDM_ABOUTBOX, "Tavrik のﾊﾞｰｼﾞｮﾝ情報(&A)...");

    QStringList seen;
    QTimer::singleShot(50, [&seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        QAction* last = nullptr;
        for (QAction* action : menu->actions()) {
            seen << (action->isSeparator() ? QStringLiteral("-") : action->text());
            last = action;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(last).center());
    });
    QWidget* client = window->ClientArea();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, Background(), client->mapToGlobal(Background()));
    QApplication::sendEvent(client, &rightClick);

    EXPECT_EQ(seen, (QStringList{QStringLiteral("最小化(&N)"), QStringLiteral("閉じる(&C)\tAlt+F4"),
                                 QStringLiteral("-"), QStringLiteral("Tavrik のﾊﾞｰｼﾞｮﾝ情報(&A)...")}));
    EXPECT_EQ(events.sysCommands, std::vector<unsigned>{IDM_ABOUTBOX});
}

TEST_F(WindowEventsTest, LocalFilesDroppedAnywhereArriveInOrderAndOtherDropsAreRefused)
{
    const std::vector<std::string> files{"/data/a.mem", "/data/b b/ルート.mem"};
    struct Case {
        const char* where;
        QWidget* target;
        QPoint pos;
    };
    const Case cases[] = {
        {"on field 1000", window->ControlWidget(IDC_INPUT_PATH), QPoint(5, 5)},
        {"on the window", window->Dialog(), window->ClientArea()->mapTo(window->Dialog(), Background())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        events.drops.clear();
        EXPECT_TRUE(DropFiles(c.target, c.pos, files));
        EXPECT_EQ(events.drops, std::vector<std::vector<std::string>>{files});
        EXPECT_EQ(Edit(IDC_INPUT_PATH)->text(), QString()) << "the drop's text is not typed into the field";
    }

    events.drops.clear();
    EXPECT_FALSE(DropText(window->Dialog(), QPoint(5, 5), QStringLiteral("/data/a.mem")));
    EXPECT_FALSE(DropFiles(window->Dialog(), QPoint(5, 5), {}));
    EXPECT_TRUE(events.drops.empty());
}

TEST_F(WindowEventsTest, RemoteUrlsAreNoFileDrop)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/a.mem")), QUrl(QStringLiteral("https://example.org/b.mem"))});
    EXPECT_TRUE(DroppedFilePaths(&mime).empty());
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/a.mem"))});
    EXPECT_EQ(DroppedFilePaths(&mime), std::vector<std::string>{"/data/a.mem"});
}

TEST(AboutBoxWindow, RefusesDroppedFiles)
{
    CQtWindowBackend backend;
    RecordingEvents events;
    auto window = backend.CreateDialogWindow(AboutBoxTemplate(), events, nullptr);
    QDialog* dialog = static_cast<CQtDialogWindow*>(window.get())->Dialog();
    EXPECT_FALSE(dialog->acceptDrops());
    EXPECT_FALSE(DropFiles(dialog, QPoint(5, 5), {"/data/a.mem"}));
    EXPECT_TRUE(events.drops.empty());
}

TEST_F(WindowEventsTest, TheUpDownSitsAtTheRightOfItsBuddyAndShowsItsPosition)
{
    const QRect buddyBefore = window->ControlWidget(IDC_ICON_NUMBER)->geometry();
    window->SetUpDownBuddy(IDC_ICON_SPIN, IDC_ICON_NUMBER);
    window->SetUpDownRange(IDC_ICON_SPIN, 1, 180);
    window->SetUpDownPos(IDC_ICON_SPIN, 1);
    const QRect buddy = window->ControlWidget(IDC_ICON_NUMBER)->geometry();
    const QRect arrows = Arrows()->geometry();
    EXPECT_EQ(buddy.topLeft(), buddyBefore.topLeft());
    EXPECT_EQ(buddy.height(), buddyBefore.height());
    EXPECT_EQ(arrows.left(), buddy.right() + 1);
    EXPECT_EQ(arrows.right(), buddyBefore.right());
    EXPECT_EQ(arrows.top(), buddy.top());
    EXPECT_EQ(arrows.height(), buddy.height());
    EXPECT_EQ(Edit(IDC_ICON_NUMBER)->text(), QStringLiteral("1"));
}

TEST_F(WindowEventsTest, TheUpDownStepsWithArrowsAndArrowKeysAndStopsAtTheEnds)
{
    window->SetUpDownBuddy(IDC_ICON_SPIN, IDC_ICON_NUMBER);
    window->SetUpDownRange(IDC_ICON_SPIN, 1, 5);
    window->SetUpDownPos(IDC_ICON_SPIN, 1);
    QLineEdit* buddy = Edit(IDC_ICON_NUMBER);
    QStringList shown;
    const auto press = [&](QWidget* arrow) {
        QTest::mouseClick(arrow, Qt::LeftButton);
        shown << buddy->text();
    };
    press(Arrows()->DownButton());
    press(Arrows()->UpButton());
    press(Arrows()->UpButton());
    EXPECT_EQ(shown, (QStringList{"1", "2", "3"}));

    shown.clear();
    window->SetFocus(IDC_ICON_NUMBER);
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}) {
        QTest::keyClick(buddy, key);
        shown << buddy->text();
    }
    EXPECT_EQ(shown, (QStringList{"4", "5", "5", "4"}));

    // A number typed into the buddy is where the next step starts; nonsense is not.
    TypeInto(buddy, QStringLiteral("2"));
    QTest::mouseClick(Arrows()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(buddy->text(), QStringLiteral("3"));
    EXPECT_EQ(window->GetUpDownPos(IDC_ICON_SPIN).position, 3);
    buddy->setText(QStringLiteral("x"));
    EXPECT_TRUE(window->GetUpDownPos(IDC_ICON_SPIN).error);
    QTest::mouseClick(Arrows()->DownButton(), Qt::LeftButton);
    EXPECT_EQ(buddy->text(), QStringLiteral("2"));
    EXPECT_TRUE(events.commands.empty());
}

TEST_F(WindowEventsTest, AnEditFieldKeepsItsSelectionWhenTheFocusMovesOn)
{
    window->SetControlText(IDC_INPUT_PATH, "/data/route.mem");
    window->SetControlText(IDC_OUTPUT_PATH, "/data/route.PNT");
    window->SetEditSel(IDC_INPUT_PATH, 0, -1);
    window->SetFocus(IDC_INPUT_PATH);
    window->SetFocus(IDC_OUTPUT_PATH);
    EXPECT_EQ(window->GetFocus(), IDC_OUTPUT_PATH);
    EXPECT_EQ(Edit(IDC_INPUT_PATH)->selectedText(), QStringLiteral("/data/route.mem"));

    // Tab into a field selects its whole text.
    Edit(IDC_INPUT_PATH)->setSelection(1, 2);
    window->SetFocus(IDC_INPUT_PATH);
    QTest::keyClick(Edit(IDC_INPUT_PATH), Qt::Key_Tab);
    EXPECT_EQ(window->GetFocus(), IDC_OUTPUT_PATH);
    EXPECT_EQ(Edit(IDC_OUTPUT_PATH)->selectedText(), QStringLiteral("/data/route.PNT"));

    // A part, and nothing.
    window->SetEditSel(IDC_OUTPUT_PATH, 6, 11);
    EXPECT_EQ(Edit(IDC_OUTPUT_PATH)->selectedText(), QStringLiteral("route"));
    window->SetEditSel(IDC_OUTPUT_PATH, -1, 0);
    EXPECT_FALSE(Edit(IDC_OUTPUT_PATH)->hasSelectedText());
}

TEST_F(WindowEventsTest, ListRowsAreAddedWithoutBecomingCurrent)
{
    EXPECT_EQ(window->GetCurSel(IDC_VOICE), CB_ERR);
    EXPECT_EQ(window->AddListItem(IDC_VOICE, "なし"), 0);
    EXPECT_EQ(window->AddListItem(IDC_VOICE, "ファンファーレ"), 1);
    EXPECT_EQ(window->GetListCount(IDC_VOICE), 2);
    EXPECT_EQ(window->GetCurSel(IDC_VOICE), CB_ERR);
    window->SetCurSel(IDC_VOICE, 1);
    EXPECT_EQ(window->GetCurSel(IDC_VOICE), 1);
    EXPECT_EQ(qobject_cast<QComboBox*>(window->ControlWidget(IDC_VOICE))->currentText(),
              QStringLiteral("ファンファーレ"));
    window->SetCurSel(IDC_VOICE, -1);
    EXPECT_EQ(window->GetCurSel(IDC_VOICE), CB_ERR);
}

TEST_F(WindowEventsTest, CallsOnIdsTheTemplateLacksDoNothing)
{
    window->SetControlText(4711, "x");
    window->SetFocus(4711);
    window->SetEditSel(IDOK, 0, -1);
    EXPECT_EQ(window->GetControlText(4711), "");
    EXPECT_EQ(window->AddListItem(IDC_INPUT_PATH, "x"), CB_ERR);
    EXPECT_EQ(window->GetCurSel(IDC_INPUT_PATH), CB_ERR);
    EXPECT_EQ(window->GetListCount(4711), 0);
    EXPECT_TRUE(window->GetUpDownPos(IDC_INPUT_PATH).error);
    EXPECT_EQ(window->GetControlText(IDC_BROWSE_INPUT), "参照");
}

} // namespace
} // namespace tavrik::testing

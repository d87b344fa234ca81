// What the user does to a dialog window reaches its dialog: buttons, keys, the close box, the
// menus, drops, the up-down control; and the controls keep what the dialog puts in them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <optional>

#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_window_backend.h"
#include "platform/qt/up_down_arrows.h"
#include "platform/qt/window_event_filter.h"
#include "platform/window/window_ids.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "tests/gui/converter_window_fixture.h"
#include "tests/gui/gui_helpers.h"
#include "tests/gui/recording_events.h"
#include "tests/gui/user_script.h"

namespace tavrik::testing {
namespace {

// The main dialog's window shown (not modal), as a user sees it.
class WindowEventsTest : public ConverterWindowFixture {
protected:
    // Focus and key delivery depend on an active window, so the wait is asserted. A fatal failure
    // in SetUp makes the framework skip the test body, and no test runs its keys against an
    // inactive window.
    void SetUp() override
    {
        window->Dialog()->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->Dialog()));
    }

    // Gives null when the control is of another type, and callers use the result without a check.
    CUpDownArrows* Arrows() const { return dynamic_cast<CUpDownArrows*>(window->ControlWidget(IDC_ICON_SPIN)); }

    // A point of the client area where no control lies.
    QPoint Background() const { return {window->ClientArea()->width() - 3, window->ClientArea()->height() / 2}; }

    // The separator goes in before the item, which makes the About item the last entry. Tests
    // count on that: they compare the item list in this order and reach the item by pressing Up in
    // the newly opened menu.
    void AppendAboutItem()
    {
        window->AppendSystemMenuSeparator();
        window->AppendSystemMenuItem(IDM_ABOUTBOX, "Tavrik のﾊﾞｰｼﾞｮﾝ情報(&A)...");
    }

    // The menu that `act` opens (at once or soon after), answered by `answer`: its object name
    // and item texts; empty when none opened.
    struct SeenMenu {
        // Tells the system menu, named "systemMenu", from an edit field's own menu.
        QString name;
        // Separators are recorded as "-", and texts keep their & mnemonics and the tab before a
        // shortcut.
        QStringList items;
    };
    // Polls with a timer instead of looking after `act` returns, because a menu may run its own
    // event loop inside `act`. The timer still fires in that loop, so the menu can be read and
    // answered from there. The caller gets what was read before the answer.
    static std::optional<SeenMenu> MenuOpenedBy(const std::function<void()>& act,
                                                const std::function<void(QMenu*)>& answer)
    {
        std::optional<SeenMenu> seen;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // The last condition makes the answer happen once. Ticks that come while the menu is
            // closing, or while `answer` processes events, find `seen` already set and return.
            if (menu == nullptr || !menu->isVisible() || seen) return;
            // Name and texts are copied before `answer` runs, since the menu may be closed by then
            // and its pointer no longer good to read.
            seen = SeenMenu{menu->objectName(), {}};
            for (QAction* action : menu->actions()) seen->items << (action->isSeparator() ? "-" : action->text());
            answer(menu);
        });
        // Must start before `act`, or a menu that blocks inside `act` would have nobody to close
        // it.
        poll.start();
        act();
        // Waits for the popup to go as well as for the reading, so that the caller's next key or
        // click does not land in a menu still on screen. If no menu opens, `seen` stays empty.
        WaitUntil([&] { return seen.has_value() && QApplication::activePopupWidget() == nullptr; });
        poll.stop();
        return seen;
    }
    // Esc leaves the menu without choosing, so tests that close it this way can go on to expect no
    // command.
    static void Close(QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); }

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
    // The whole vector is compared, so order and repeats count too: four clicks give the first
    // four ids, Return adds the second IDOK and Esc the second IDCANCEL.
    EXPECT_EQ(events.commands,
              (std::vector<int>{IDC_BROWSE_INPUT, IDC_BROWSE_OUTPUT, IDCANCEL, IDOK, IDOK, IDCANCEL}));
    EXPECT_TRUE(events.sysCommands.empty());
    // None of them closes the window: the dialog decides.
    EXPECT_TRUE(window->Dialog()->isVisible());
}

TEST_F(WindowEventsTest, TheCloseBoxIsASystemCommandAndLeavesTheWindowOpen)
{
    // close() takes the same close event path as the close box. It has to be reported as SC_CLOSE
    // in the system commands and not as IDCANCEL, which is what Esc gives, and the event has to be
    // refused so that the window stays visible.
    window->Dialog()->close();
    EXPECT_EQ(events.sysCommands, std::vector<unsigned>{SC_CLOSE});
    EXPECT_TRUE(events.commands.empty());
    EXPECT_TRUE(window->Dialog()->isVisible());
}

TEST_F(WindowEventsTest, TheMenuItemIsACommandOnceTheMenuHasClosed)
{
    QMenuBar* menuBar = window->MenuBar();
    QAction* help = menuBar->actions().back();
    // Menu bar entries are not widgets of their own, so the click goes to the bar at the centre of
    // the entry's rectangle. The popup's item below is clicked the same way.
    QTest::mouseClick(menuBar, Qt::LeftButton, Qt::NoModifier, menuBar->actionGeometry(help).center());
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    QAction* version = popup->actions().front();
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(version).center());
    // The command is queued and not sent from within the click. It is still absent here and
    // arrives when ProcessEvents runs, by which time no popup is active. A dialog that opens a
    // modal window in answer therefore does not do so under an open menu.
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
    // Has to be scheduled before the event is sent. `seen` is checked right after sendEvent
    // without waiting, so this test also relies on sendEvent returning after the menu has been
    // answered. If no popup is up when the timer fires, `seen` stays empty and the comparison
    // fails.
    QTimer::singleShot(50, [&seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        // Ends up as the last action, the About item appended above, which is then clicked.
        QAction* last = nullptr;
        for (QAction* action : menu->actions()) {
            seen << (action->isSeparator() ? QStringLiteral("-") : action->text());
            last = action;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(last).center());
    });
    QWidget* client = window->ClientArea();
    // The event carries one point twice, in the client area's coordinates and in screen
    // coordinates. It must lie on bare background, or a control would be the thing clicked.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, Background(), client->mapToGlobal(Background()));
    QApplication::sendEvent(client, &rightClick);

    EXPECT_EQ(seen, (QStringList{QStringLiteral("最小化(&N)"), QStringLiteral("閉じる(&C)\tAlt+F4"),
                                 QStringLiteral("-"), QStringLiteral("Tavrik のﾊﾞｰｼﾞｮﾝ情報(&A)...")}));
    EXPECT_EQ(events.sysCommands, std::vector<unsigned>{IDM_ABOUTBOX});
}

TEST_F(WindowEventsTest, AltSpaceOpensTheSystemMenuWhereverTheFocusIsAndPressesNothing)
{
    AppendAboutItem();
    const QStringList systemMenu{QStringLiteral("最小化(&N)"), QStringLiteral("閉じる(&C)\tAlt+F4"),
                                 QStringLiteral("-"), QStringLiteral("Tavrik のﾊﾞｰｼﾞｮﾝ情報(&A)...")};
    // Buttons, edit fields and the list are covered because Space means something to them: it
    // presses a button and types into a field.
    for (int focused : {IDOK, IDCANCEL, IDC_BROWSE_INPUT, IDC_INPUT_PATH, IDC_ICON_NUMBER, IDC_VOICE}) {
        SCOPED_TRACE(focused);
        // Closing the previous round's menu hands activation back with some delay. Focus set
        // before that could be lost and the key would go astray.
        WaitUntilActive();
        window->SetFocus(focused);
        QWidget* control = window->ControlWidget(focused);
        const std::optional<SeenMenu> menu =
            MenuOpenedBy([&] { QTest::keyClick(control, Qt::Key_Space, Qt::AltModifier); }, Close);
        ASSERT_TRUE(menu.has_value());
        EXPECT_EQ(menu->name, QStringLiteral("systemMenu"));
        EXPECT_EQ(menu->items, systemMenu);
        // The cast gives null for the fields and the list, so the pressed state is checked just
        // for buttons.
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_FALSE(button->isDown());
        }
        EXPECT_EQ(window->GetFocus(), focused);
    }
    EXPECT_TRUE(events.commands.empty()) << "no button was pressed";
    EXPECT_TRUE(events.sysCommands.empty());

    // The keyboard chooses in it: the last item is the About item.
    WaitUntilActive();
    window->SetFocus(IDOK);
    MenuOpenedBy([&] { QTest::keyClick(window->ControlWidget(IDOK), Qt::Key_Space, Qt::AltModifier); },
                 [](QMenu* menu) {
                     // No item is current in a menu that has just opened, so Up wraps round to the
                     // last one and Return chooses it.
                     QTest::keyClick(menu, Qt::Key_Up);
                     QTest::keyClick(menu, Qt::Key_Return);
                 });
    EXPECT_EQ(events.sysCommands, std::vector<unsigned>{IDM_ABOUTBOX});
    EXPECT_TRUE(events.commands.empty());
}

// Shift+F10 and the menu key are a right click on the focused control from the keyboard.
TEST_F(WindowEventsTest, ShiftF10AndTheMenuKeyOpenTheSystemMenuOrAnEditFieldsOwnMenu)
{
    AppendAboutItem();
    struct Case {
        const char* name;
        int focused;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // True when the system menu is expected, false when some other menu, the field's own, must
        // open.
        bool systemMenu;
    };
    const Case cases[] = {
        {"Shift+F10 on a button", IDOK, Qt::Key_F10, Qt::ShiftModifier, true},
        {"menu key on a button", IDCANCEL, Qt::Key_Menu, Qt::NoModifier, true},
        {"menu key on the list", IDC_VOICE, Qt::Key_Menu, Qt::NoModifier, true},
        {"Shift+F10 in an edit field", IDC_INPUT_PATH, Qt::Key_F10, Qt::ShiftModifier, false},
        {"menu key in an edit field", IDC_OUTPUT_PATH, Qt::Key_Menu, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaitUntilActive();
        window->SetFocus(c.focused);
        const std::optional<SeenMenu> menu = MenuOpenedBy(
            [&] { QTest::keyClick(window->ControlWidget(c.focused), c.key, c.modifiers); }, Close);
        ASSERT_TRUE(menu.has_value());
        // The false cases still need a menu, which the assertion above makes sure of; here its
        // name must differ from "systemMenu".
        EXPECT_EQ(menu->name == QStringLiteral("systemMenu"), c.systemMenu) << menu->items.join(u'|').toStdString();
        EXPECT_FALSE(window->MenuBar()->hasFocus()) << "Shift+F10 is not F10";
    }
    EXPECT_TRUE(events.commands.empty());
    EXPECT_TRUE(events.sysCommands.empty());
}

TEST_F(WindowEventsTest, F10AndAltHighlightTheFirstMenuAndDownOrEnterOpensIt)
{
    QMenuBar* menuBar = window->MenuBar();
    // This is the first menu, whereas the Version test takes the last one with back().
    QAction* help = menuBar->actions().front(); // the file menu
    const QRect helpRect = menuBar->actionGeometry(help);
    const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    struct Case {
        const char* name;
        std::function<void(QWidget*)> enter;
        Qt::Key open;
    };
    const Case cases[] = {
        {"Alt, Down",
         [](QWidget* w) {
             // The modifier argument is the state after the event: Alt held on the press, nothing
             // held on the release. No other key comes between them, which is what makes it a bare
             // Alt and not a shortcut.
             QTest::keyPress(w, Qt::Key_Alt, Qt::AltModifier);
             QTest::keyRelease(w, Qt::Key_Alt, Qt::NoModifier);
         },
         Qt::Key_Down},
        {"F10, Down", [](QWidget* w) { QTest::keyClick(w, Qt::Key_F10); }, Qt::Key_Down},
        {"F10, Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_F10); }, Qt::Key_Return},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaitUntilActive();
        window->SetFocus(IDC_INPUT_PATH);
        // A zero count beforehand means that highlight pixels found later come from the key, and
        // that the previous round left no highlight behind.
        EXPECT_EQ(CountPixels(menuBar, helpRect, highlight), 0) << "nothing highlighted before";

        c.enter(window->ControlWidget(IDC_INPUT_PATH));
        EXPECT_TRUE(menuBar->hasFocus());
        EXPECT_EQ(menuBar->activeAction(), help);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "highlighted, not opened";
        // A one-pixel line across the entry would give at most its width in pixels, so the count
        // must exceed that to show a filled highlight and not a mere underline.
        EXPECT_GT(CountPixels(menuBar, helpRect, highlight), helpRect.width()) << "the user sees it highlighted";

        const std::optional<SeenMenu> menu =
            MenuOpenedBy([&] { QTest::keyClick(menuBar, c.open); }, Close);
        ASSERT_TRUE(menu.has_value());
        EXPECT_EQ(menu->items, QStringList{QStringLiteral("地図ファイルから変換(&M)...")});

        // Esc closed the menu; another leaves the menu bar for the field the focus came from.
        WaitUntilActive();
        QTest::keyClick(menuBar, Qt::Key_Escape);
        EXPECT_TRUE(WaitUntil([&] { return window->GetFocus() == IDC_INPUT_PATH; }));
    }
    // F10 again in the menu bar gives the keyboard back too.
    WaitUntilActive();
    QTest::keyClick(window->ControlWidget(IDC_INPUT_PATH), Qt::Key_F10);
    ASSERT_TRUE(menuBar->hasFocus());
    QTest::keyClick(menuBar, Qt::Key_F10);
    EXPECT_EQ(window->GetFocus(), IDC_INPUT_PATH);
    EXPECT_TRUE(events.commands.empty());
}

TEST_F(WindowEventsTest, LocalFilesDroppedAnywhereArriveInOrderAndOtherDropsAreRefused)
{
    // A space in a folder name and non-ASCII letters in a file name must come through the URL form
    // unchanged.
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
        // Cleared for each target so that the comparison sees the drops of this round alone.
        events.drops.clear();
        EXPECT_TRUE(DropFiles(c.target, c.pos, files));
        // One drop holding both paths is expected, not two drops of one path.
        EXPECT_EQ(events.drops, std::vector<std::vector<std::string>>{files});
        EXPECT_EQ(Edit(IDC_INPUT_PATH)->text(), QString()) << "the drop's text is not typed into the field";
    }

    events.drops.clear();
    // Text that reads like a path is still text, and a file drop with an empty list carries
    // nothing, so both are refused and leave no record.
    EXPECT_FALSE(DropText(window->Dialog(), QPoint(5, 5), QStringLiteral("/data/a.mem")));
    EXPECT_FALSE(DropFiles(window->Dialog(), QPoint(5, 5), {}));
    EXPECT_TRUE(events.drops.empty());
}

TEST_F(WindowEventsTest, RemoteUrlsAreNoFileDrop)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/a.mem")), QUrl(QStringLiteral("https://example.org/b.mem"))});
    // One remote URL rejects the whole drop. The local file beside it is not picked out, so a user
    // does not get part of what was dropped.
    EXPECT_TRUE(DroppedFilePaths(&mime).empty());
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/a.mem"))});
    EXPECT_EQ(DroppedFilePaths(&mime), std::vector<std::string>{"/data/a.mem"});
}

TEST(AboutBoxWindow, RefusesDroppedFiles)
{
    CQtWindowBackend backend;
    // Declared before the window, which receives it by reference, so it is destroyed after the
    // window.
    RecordingEvents events;
    auto window = backend.CreateDialogWindow(AboutBoxTemplate(), events, nullptr);
    // The cast is unchecked and holds because the window comes from the Qt backend created above.
    QDialog* dialog = static_cast<CQtDialogWindow*>(window.get())->Dialog();
    EXPECT_FALSE(dialog->acceptDrops());
    EXPECT_FALSE(DropFiles(dialog, QPoint(5, 5), {"/data/a.mem"}));
    EXPECT_TRUE(events.drops.empty());
}

TEST_F(WindowEventsTest, TheUpDownSitsAtTheRightOfItsBuddyAndShowsItsPosition)
{
    // Read before the buddy is set, because that call narrows the field to make room for the
    // arrows.
    const QRect buddyBefore = window->ControlWidget(IDC_ICON_NUMBER)->geometry();
    window->SetUpDownBuddy(IDC_ICON_SPIN, IDC_ICON_NUMBER);
    window->SetUpDownRange(IDC_ICON_SPIN, 1, 180);
    window->SetUpDownPos(IDC_ICON_SPIN, 1);
    const QRect buddy = window->ControlWidget(IDC_ICON_NUMBER)->geometry();
    const QRect arrows = Arrows()->geometry();
    EXPECT_EQ(buddy.topLeft(), buddyBefore.topLeft());
    EXPECT_EQ(buddy.height(), buddyBefore.height());
    // QRect::right() is left + width - 1, so + 1 means touching with neither gap nor overlap. For
    // example, a field spanning 0 to 59 with arrows 16 wide becomes 0 to 43, and the arrows take
    // 44 to 59.
    EXPECT_EQ(arrows.left(), buddy.right() + 1);
    EXPECT_EQ(arrows.right(), buddyBefore.right());
    EXPECT_EQ(arrows.top(), buddy.top());
    EXPECT_EQ(arrows.height(), buddy.height());
    // Setting the position also writes it into the buddy's text.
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
    // From 1, Down is held at the lower end and stays 1, then two Ups give 2 and 3.
    EXPECT_EQ(shown, (QStringList{"1", "2", "3"}));

    shown.clear();
    window->SetFocus(IDC_ICON_NUMBER);
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}) {
        QTest::keyClick(buddy, key);
        shown << buddy->text();
    }
    // The keys go to the buddy and carry on from 3: 4, 5, then 5 again at the upper end, then 4.
    // There is no wrap-round to 1.
    EXPECT_EQ(shown, (QStringList{"4", "5", "5", "4"}));

    // A number typed into the buddy is where the next step starts; nonsense is not.
    TypeInto(buddy, QStringLiteral("2"));
    QTest::mouseClick(Arrows()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(buddy->text(), QStringLiteral("3"));
    EXPECT_EQ(window->GetUpDownPos(IDC_ICON_SPIN).position, 3);
    // Text that is no number reports an error but leaves the stored position at 3, so the Down
    // click gives 2.
    buddy->setText(QStringLiteral("x"));
    EXPECT_TRUE(window->GetUpDownPos(IDC_ICON_SPIN).error);
    QTest::mouseClick(Arrows()->DownButton(), Qt::LeftButton);
    EXPECT_EQ(buddy->text(), QStringLiteral("2"));
    EXPECT_TRUE(events.commands.empty());
}

TEST_F(WindowEventsTest, AStepOfTheUpDownLeavesTheCaretAfterTheDigits)
{
    window->SetUpDownBuddy(IDC_ICON_SPIN, IDC_ICON_NUMBER);
    window->SetUpDownRange(IDC_ICON_SPIN, 1, 180);
    window->SetUpDownPos(IDC_ICON_SPIN, 9);
    QLineEdit* buddy = Edit(IDC_ICON_NUMBER);
    window->SetFocus(IDC_ICON_NUMBER);
    // Starts the caret away from the end, so a step that left it where it was would fail.
    buddy->setCursorPosition(0);
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"Up key", [&] { QTest::keyClick(buddy, Qt::Key_Up); }},
        {"upper arrow", [&] { QTest::mouseClick(Arrows()->UpButton(), Qt::LeftButton); }},
        {"Down key", [&] { QTest::keyClick(buddy, Qt::Key_Down); }},
    };
    // The values run 9, 10, 11, 10. The first step adds a digit, so the caret must follow the new
    // length, 2, and not the old one, 1.
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        EXPECT_EQ(buddy->cursorPosition(), buddy->text().size()) << buddy->text().toStdString();
        EXPECT_FALSE(buddy->hasSelectedText());
    }
    EXPECT_EQ(buddy->text(), QStringLiteral("10"));
}

TEST_F(WindowEventsTest, AnEditFieldKeepsItsSelectionWhenTheFocusMovesOn)
{
    window->SetControlText(IDC_INPUT_PATH, "/data/route.mem");
    window->SetControlText(IDC_OUTPUT_PATH, "/data/route.PNT");
    // An end of -1 means the end of the text, so 0, -1 selects everything.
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

// A QComboBox makes the first item added to an empty list current by itself. The window must undo
// that, so that no row is chosen until the dialog chooses one; GetCurSel reports this as CB_ERR.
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
    // -1 clears the choice and leaves the rows in place.
    window->SetCurSel(IDC_VOICE, -1);
    EXPECT_EQ(window->GetCurSel(IDC_VOICE), CB_ERR);
}

// Two kinds of wrong id are tried: 4711, which has no control, and ids whose control is of another
// kind, such as a button given an edit selection. Setters do nothing, and getters answer with an
// empty text, CB_ERR, 0 or the error flag.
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
    // A valid id still works after those calls, and a button's text is its label.
    EXPECT_EQ(window->GetControlText(IDC_BROWSE_INPUT), "参照");
}

} // namespace
} // namespace tavrik::testing

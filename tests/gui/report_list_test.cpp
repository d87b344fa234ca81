// The map dialog's template on the Qt backend as a user works its lists and its size: check
// boxes, several rows selected, Space, F2, a double-click, header clicks, the row menu and the
// dialog's keys, tooltips, columns that fit, edit fields that tell each change, the window
// resized and maximised, and the message box that asks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include <functional>
#include <iostream>

#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_window_backend.h"
#include "platform/qt/report_list.h"
#include "platform/window/controls.h"
#include "platform/window/window_ids.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "tests/gui/gui_helpers.h"
#include "tests/gui/recording_events.h"

namespace tavrik::testing {
namespace {

// These ids are handed to the list by the row menu test and come back through OnCommand like those
// of the template's controls.
constexpr int kNearCommand = 9001;
constexpr int kRemoveCommand = 9002;
// Column numbers of the points list; they match the positions of the texts that Point fills in.
constexpr int kLongitude = 3;
constexpr int kNote = 8;

// Builds one row of the points list: nine texts in column order, with the longitude at 3 and the
// note at 8, then the check, then the row's own tooltip. That tooltip is left empty, so only cut
// cells have one.
ListRow Point(int number, bool checked, const std::string& note = {})
{
    return {{std::to_string(number), "地点" + std::to_string(number), "35.0000000", "-139.7671250", "", "1", "ﾎﾟｰﾝ", "", note},
            checked,
            {}};
}

// Runs `action` on the first popup menu that opens (the row menu's exec blocks until then).
void WhenAMenuOpens(const std::function<void(QMenu*)>& action)
{
    // The timer lives on the heap because it outlasts this call: it keeps looking until a menu is
    // up, runs the action once and then disposes of itself.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        // The cast gives null both when no popup is open and when the popup is something else,
        // such as a drop-down list; the timer then tries again at its next tick.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) return;
        // Stopped before the action runs, since the action may process events, and a further tick
        // would then run it a second time on the same menu.
        timer->stop();
        // Deleting the timer at once would destroy this lambda, and the captured action with it,
        // while it is still running.
        timer->deleteLater();
        action(menu);
    });
    timer->start(20);
}

// Opens the map dialog from its template in a real, active window with a recorder for its reports.
// The helpers turn rows into points to click and pick the list events of one control, so that a
// test reads as what the user does followed by what the dialog is told.
class ReportListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        made = backend.CreateDialogWindow(MapDialogTemplate(), events, nullptr);
        window = static_cast<CQtDialogWindow*>(made.get());
        window->Dialog()->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->Dialog()));
        // TooltipAt belongs to CReportList, so the plain tree widget type is not enough here. The
        // check below stops the test before a null list is used.
        points = dynamic_cast<CReportList*>(window->ControlWidget(IDC_MAP_POINTS));
        ASSERT_NE(points, nullptr);
    }

    // The user's events once Qt has handed them on.
    std::vector<ListEvent> ListEventsOf(int id)
    {
        // Reports may still wait in Qt's queue; without this a test could read the list too early
        // and find it empty.
        ProcessEvents();
        std::vector<ListEvent> seen;
        for (const auto& [list, event] : events.listEvents)
            if (list == id) seen.push_back(event);
        return seen;
    }
    std::vector<ListEvent> TakeListEvents(int id)
    {
        std::vector<ListEvent> seen = ListEventsOf(id);
        // Clears the events of both lists, not just those of the one asked for. Events of the
        // other list that matter must be read first.
        events.listEvents.clear();
        return seen;
    }
    // The rectangle is in viewport coordinates, which is what the mouse helpers expect. Column 1
    // is the default because column 0 holds the check box.
    QRect RowRect(int row, int column = 1) const { return points->visualRect(points->model()->index(row, column)); }
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        // The click lands in the middle of the name, so it selects the row without toggling its
        // check.
        QTest::mouseClick(points->viewport(), button, modifiers, RowRect(row).center());
    }
    // The check box of a row, as the style places it in the first column.
    QPoint CheckBoxOf(int row) const
    {
        QStyleOptionViewItem option;
        option.initFrom(points);
        option.rect = RowRect(row, 0);
        // Without this flag the style lays out no check box, and there would be no rectangle to
        // aim at.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        return points->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, points).center();
    }
    std::string Screenshot(const std::string& name)
    {
        // The scale suffix keeps shots taken at different screen scales from overwriting each
        // other.
        const std::string path = SaveScreenshot(window->Dialog(), name + "-" + ScaleSuffix(window->Dialog()));
        std::cout << "screenshot: " << path << '\n';
        return path;
    }

    // Destroyed from the last to the first: the window goes while its recorder and its backend
    // still exist. The two plain pointers at the end own nothing.
    CQtWindowBackend backend;
    RecordingEvents events;
    std::unique_ptr<IWindow> made;
    CQtDialogWindow* window = nullptr;
    CReportList* points = nullptr;
};

TEST_F(ReportListTest, ChecksAreTheDialogsUntilAClickOrSpaceTogglesThemForEverySelectedRow)
{
    // The checks start as on, off, on, on, off. The call on row 1 makes it on, on, on, on, off,
    // and row 3 is selected so that the next click falls outside the selection.
    window->SetRows(IDC_MAP_POINTS, {Point(1, true), Point(2, false), Point(3, true), Point(4, true), Point(5, false)});
    window->SetRowCheck(IDC_MAP_POINTS, 1, true);
    window->SetSelectedRows(IDC_MAP_POINTS, {3});
    EXPECT_TRUE(window->GetRowCheck(IDC_MAP_POINTS, 1));
    EXPECT_FALSE(window->GetRowCheck(IDC_MAP_POINTS, 4));
    EXPECT_TRUE(TakeListEvents(IDC_MAP_POINTS).empty()) << "the dialog's own calls tell nothing";

    // A click on a row's check box toggles that row alone.
    window->SetFocus(IDC_MAP_POINTS);
    QTest::mouseClick(points->viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxOf(4));
    EXPECT_TRUE(window->GetRowCheck(IDC_MAP_POINTS, 4));
    std::vector<ListEvent> seen = TakeListEvents(IDC_MAP_POINTS);
    ASSERT_FALSE(seen.empty());
    // Only the first event is compared, which leaves room for a selection change after it. A check
    // event carries its rows in the last member, while row and column stay -1.
    EXPECT_EQ(seen.front(), (ListEvent{ListEventKind::ChecksChanged, -1, -1, {4}}));

    // A click, then Shift with the arrow keys: three rows, the last one focused.
    ClickRow(0);
    QTest::keyClick(points, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(points, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(window->GetSelectedRows(IDC_MAP_POINTS), (std::vector<int>{0, 1, 2}));
    // Of the events from the click and the two key presses, the last one must be a change of
    // selection.
    EXPECT_EQ(TakeListEvents(IDC_MAP_POINTS).back().kind, ListEventKind::SelectionChanged);
    // Space gives them all the opposite of the focused row's check, as one change.
    QTest::keyClick(points, Qt::Key_Space);
    // The focused row 2 was checked, so all three selected rows become unchecked.
    for (int row : {0, 1, 2}) EXPECT_FALSE(window->GetRowCheck(IDC_MAP_POINTS, row)) << row;
    EXPECT_TRUE(window->GetRowCheck(IDC_MAP_POINTS, 3)) << "not selected";
    // One event naming three rows, and not three events: a dialog that recounts on every event
    // does so once.
    EXPECT_EQ(TakeListEvents(IDC_MAP_POINTS), (std::vector<ListEvent>{{ListEventKind::ChecksChanged, -1, -1, {0, 1, 2}}}));
    // The focused row is unchecked by now, so the same key turns all three on again.
    QTest::keyClick(points, Qt::Key_Space);
    for (int row : {0, 1, 2}) EXPECT_TRUE(window->GetRowCheck(IDC_MAP_POINTS, row)) << row;

    // Ctrl-click adds a row, Shift+End extends to the last, Ctrl+A takes every row.
    ClickRow(4, Qt::ControlModifier);
    EXPECT_EQ(window->GetSelectedRows(IDC_MAP_POINTS), (std::vector<int>{0, 1, 2, 4}));
    // A plain click drops the earlier selection and becomes the starting point from which
    // Shift+End extends.
    ClickRow(1);
    QTest::keyClick(points, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(window->GetSelectedRows(IDC_MAP_POINTS), (std::vector<int>{1, 2, 3, 4}));
    // Discards the events of the clicks so far, so that Ctrl+A can be shown to give exactly one.
    TakeListEvents(IDC_MAP_POINTS);
    QTest::keyClick(points, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window->GetSelectedRows(IDC_MAP_POINTS), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(TakeListEvents(IDC_MAP_POINTS), (std::vector<ListEvent>{{ListEventKind::SelectionChanged, -1, -1, {}}}));
    Screenshot("map-dialog-checks");
}

TEST_F(ReportListTest, F2AndADoubleClickAskToEditARowAndAHeaderClickToSortShowingTheDialogsMark)
{
    window->SetRows(IDC_MAP_POINTS, {Point(1, true), Point(2, true), Point(3, true), Point(4, true)});
    window->SetFocus(IDC_MAP_POINTS);
    ClickRow(1);
    // The click has reported its selection; removing that leaves the F2 event alone to be
    // compared.
    TakeListEvents(IDC_MAP_POINTS);
    QTest::keyClick(points, Qt::Key_F2);
    // An edit request names its row and no column, and F2 takes the focused row, here the one
    // clicked.
    EXPECT_EQ(TakeListEvents(IDC_MAP_POINTS), (std::vector<ListEvent>{{ListEventKind::EditRow, 1, -1, {}}}));
    QTest::mouseClick(points->viewport(), Qt::LeftButton, Qt::NoModifier, RowRect(3).center());
    QTest::mouseDClick(points->viewport(), Qt::LeftButton, Qt::NoModifier, RowRect(3).center());
    const std::vector<ListEvent> clicked = TakeListEvents(IDC_MAP_POINTS);
    ASSERT_FALSE(clicked.empty());
    // The clicks may report a selection first, so the edit request is looked for at the end.
    EXPECT_EQ(clicked.back(), (ListEvent{ListEventKind::EditRow, 3, -1, {}}));
    // Enter stays the default button's key, and Esc reaches the dialog's cancel from the list.
    events.commands.clear();
    QTest::keyClick(points, Qt::Key_Return);
    QTest::keyClick(points, Qt::Key_Escape);
    // Both keys have to come through before their order is compared: the default button first,
    // then cancel.
    EXPECT_TRUE(WaitUntil([&] { return events.commands.size() == 2; }));
    EXPECT_EQ(events.commands, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_TRUE(window->Dialog()->isVisible()) << "the dialog decides whether Esc closes it";

    QHeaderView* header = points->header();
    // The mark is put on column 1 and the click goes to column 2, so a header that moved the mark
    // by itself would show up in the checks that follow.
    window->SetSortIndicator(IDC_MAP_POINTS, 1, SortOrder::Descending);
    window->SetColumnTitle(IDC_MAP_POINTS, 2, "緯度 (日本測地系)");
    const auto clickHeader = [&](int column) {
        // The section's position takes horizontal scrolling into account; five pixels further in
        // is inside the wanted header cell.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    clickHeader(2);
    // A header click carries a column and no row. Sorting is left to the dialog, which answers
    // with new rows and a new mark.
    EXPECT_EQ(TakeListEvents(IDC_MAP_POINTS), (std::vector<ListEvent>{{ListEventKind::HeaderClicked, -1, 2, {}}}));
    // The mark stays where the dialog put it until the dialog moves it.
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    window->SetSortIndicator(IDC_MAP_POINTS, 2, SortOrder::Ascending);
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(points->headerItem()->text(2), QStringLiteral("緯度 (日本測地系)"));
    // Column -1 takes the mark away, for rows in an order that no column describes.
    window->SetSortIndicator(IDC_MAP_POINTS, -1, SortOrder::None);
    EXPECT_EQ(header->sortIndicatorSection(), -1);

    // The input list's header is no button.
    auto* inputs = qobject_cast<QTreeWidget*>(window->ControlWidget(IDC_MAP_INPUT_LIST));
    EXPECT_FALSE(inputs->header()->sectionsClickable());
}

TEST_F(ReportListTest, TheRowMenuAndTheDialogsKeysGiveItsCommandsOnTheRowsTheyAreFor)
{
    window->SetRows(IDC_MAP_POINTS, {Point(1, true), Point(2, true), Point(3, true)});
    // The first command has a text and Ctrl+N, so it is found both in the menu and on the
    // keyboard. The second has an empty text and gets no menu item, which leaves the Delete key as
    // its only way in.
    window->SetListCommands(IDC_MAP_POINTS, {{kNearCommand, "この地点から近い順", {'N', true, false, false}},
                                             {kRemoveCommand, "", {kKeyDelete, false, false, false}}});
    window->SetFocus(IDC_MAP_POINTS);
    // Row 0 is selected first, so that the right click on row 2 falls outside the selection and
    // has to move it.
    ClickRow(0);
    TakeListEvents(IDC_MAP_POINTS);

    // A right click on a row outside the selection selects it and opens the menu there.
    QStringList items, shortcuts;
    // Must be set up before the event is sent: sending it does not return until the menu closes,
    // and this action is what closes it.
    WhenAMenuOpens([&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            items << action->text();
            shortcuts << action->shortcut().toString();
        }
        std::cout << "screenshot: "
                  << SaveScreenshotWithPopup(window->Dialog(), menu, "map-dialog-row-menu-" + ScaleSuffix(window->Dialog()))
                  << '\n';
        menu->actions().front()->trigger();
        menu->close();
    });
    const QPoint at = RowRect(2).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, points->viewport()->mapToGlobal(at));
    // When this returns the menu has been shown and closed, so the texts collected from it can be
    // compared without waiting.
    QApplication::sendEvent(points->viewport(), &click);
    EXPECT_EQ(items, QStringList{QStringLiteral("この地点から近い順")});
    EXPECT_EQ(shortcuts, QStringList{QStringLiteral("Ctrl+N")});
    EXPECT_EQ(window->GetSelectedRows(IDC_MAP_POINTS), std::vector<int>{2});
    // The selection was already checked to be row 2, so the command acts on the row under the
    // pointer and not on the one selected before.
    EXPECT_TRUE(WaitUntil([&] { return events.commands == std::vector<int>{kNearCommand}; }));

    // Shift+F10 and the menu key open it at the focused row; Esc closes it, giving nothing.
    for (const QKeySequence& keys : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        events.commands.clear();
        // Set by the action through a reference, which is why the wait below has to finish inside
        // the same round of the loop.
        bool opened = false;
        WhenAMenuOpens([&](QMenu* menu) {
            opened = true;
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        // Sent to the window and not to the list, so that the keys find the focused control as a
        // real key press does.
        QTest::keySequence(window->Dialog()->windowHandle(), keys);
        EXPECT_TRUE(WaitUntil([&] { return opened; })) << keys.toString().toStdString();
        // Lets a late command arrive, so that the empty list really means that Esc chose nothing.
        ProcessEvents();
        EXPECT_TRUE(events.commands.empty());
    }

    // The keys while the list has the focus; elsewhere they are the field's.
    events.commands.clear();
    QTest::keyClick(points, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(points, Qt::Key_Delete);
    EXPECT_TRUE(WaitUntil([&] { return events.commands.size() == 2; }));
    EXPECT_EQ(events.commands, (std::vector<int>{kNearCommand, kRemoveCommand}));
    events.commands.clear();
    // Delete in a text field has to edit the text; the same key must not remove points while the
    // focus is there.
    window->SetFocus(IDC_MAP_OUTPUT_PATH);
    QTest::keyClick(window->ControlWidget(IDC_MAP_OUTPUT_PATH), Qt::Key_Delete);
    ProcessEvents();
    EXPECT_TRUE(events.commands.empty());
}

TEST_F(ReportListTest, ACutCellShowsItsWholeTextOnHoveringAndARowItsOwnTooltip)
{
    const std::string longNote = "名前を20文字に切りました、〓に置き換えた文字があります、時刻がありません";
    window->SetRows(IDC_MAP_POINTS, {Point(1, true, longNote), Point(2, true, "短い")});
    // The row number fits its column, so there is nothing to show. TooltipAt returns an empty text
    // for that.
    EXPECT_TRUE(points->TooltipAt(RowRect(0, 0).center()).isEmpty());
    // The notes are the last column, past the list's width: scrolled into view.
    points->scrollTo(points->model()->index(1, kNote));
    // The cell's position is read right after this, and it is right only once the scrolling has
    // taken effect.
    ProcessEvents();
    EXPECT_EQ(points->TooltipAt(RowRect(0, kNote).center()), QString::fromStdString(longNote));
    EXPECT_TRUE(points->TooltipAt(RowRect(1, kNote).center()).isEmpty()) << "a text that fits shows no tooltip";

    auto* inputs = dynamic_cast<CReportList*>(window->ControlWidget(IDC_MAP_INPUT_LIST));
    // The third member is the row's own tooltip. It is shown over the name although the name
    // itself is not cut, since it tells the folder as well.
    window->SetRows(IDC_MAP_INPUT_LIST, {{{"京都.kml", "/home/user/旅行/"}, false, "/home/user/旅行/京都.kml"}});
    const QRect name = inputs->visualRect(inputs->model()->index(0, 0));
    EXPECT_EQ(inputs->TooltipAt(name.center()), QStringLiteral("/home/user/旅行/京都.kml"));

    // What the user sees: the tooltip at the pointer.
    const QPoint at = RowRect(0, kNote).center();
    // A tooltip event with both the local and the global position is what Qt sends when the
    // pointer rests; the calls above asked the list directly and skipped this path.
    QHelpEvent hover(QEvent::ToolTip, at, points->viewport()->mapToGlobal(at));
    QApplication::sendEvent(points->viewport(), &hover);
    EXPECT_EQ(QToolTip::text(), QString::fromStdString(longNote));
    QWidget* tip = nullptr;
    // Qt shows tooltips in an internal widget class without a public header, so it is found by its
    // class name among the top-level widgets.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible()) tip = top;
    ASSERT_NE(tip, nullptr) << "no tooltip shown";
    std::cout << "screenshot: "
              << SaveScreenshotWithPopup(window->Dialog(), tip, "map-dialog-tooltip-" + ScaleSuffix(window->Dialog())) << '\n';
    // The tooltip is shared by the whole program and would otherwise remain for the tests after
    // this one.
    QToolTip::hideText();
}

TEST_F(ReportListTest, FittedColumnsShowEveryTextAndHeaderWhole)
{
    ListRow row = Point(1, true, "注意");
    // A sign, three digits and seven decimals: the widest text a longitude in this format can
    // have.
    row.texts[kLongitude] = "-179.9999999";
    window->SetRows(IDC_MAP_POINTS, {row});
    window->SetColumnTitle(IDC_MAP_POINTS, kLongitude, "経度 (日本測地系)");
    window->FitColumns(IDC_MAP_POINTS);
    const QFontMetrics metrics(points->font());
    for (int column = 0; column < points->columnCount(); ++column) {
        SCOPED_TRACE(column);
        // The header needs more than the bare width of its text, hence strictly greater; a cell's
        // text has to fit at the least.
        EXPECT_GT(points->header()->sectionSize(column), metrics.horizontalAdvance(points->headerItem()->text(column)));
        EXPECT_GE(points->header()->sectionSize(column), metrics.horizontalAdvance(points->topLevelItem(0)->text(column)));
    }
    points->scrollToItem(points->topLevelItem(0), QAbstractItemView::EnsureVisible);
    // Back to the left edge, so that the position used below is that of the longitude cell in an
    // unscrolled list.
    points->horizontalScrollBar()->setValue(0);
    EXPECT_TRUE(points->TooltipAt(RowRect(0, kLongitude).center()).isEmpty()) << "the longitude is not cut";
}

TEST_F(ReportListTest, AFieldThatTellsItsChangesTellsEachTypedCharacterAndArrowButNotTheDialogsTexts)
{
    CSpinButtonCtrl spin;
    spin.Attach(*window, IDC_MAP_ICON_SPIN);
    // The spin writes its position into this field, so SetPos(12) changes the text there; the
    // empty command list below shows that a change made from code is not reported.
    spin.SetBuddy(IDC_MAP_ICON_NUMBER);
    spin.SetRange(1, 180);
    spin.SetPos(12);
    window->SetControlText(IDC_MAP_OUTPUT_PATH, "x.PNT");
    EXPECT_TRUE(events.commands.empty());

    auto* field = qobject_cast<QLineEdit*>(window->ControlWidget(IDC_MAP_ICON_NUMBER));
    window->SetFocus(IDC_MAP_ICON_NUMBER);
    // With the old text selected, the first key replaces it in a single change. The field goes
    // through 2, 20 and 200, which makes three commands.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("200"));
    EXPECT_EQ(events.commands, (std::vector<int>{IDC_MAP_ICON_NUMBER, IDC_MAP_ICON_NUMBER, IDC_MAP_ICON_NUMBER}));
    // Read as typed, where the spin itself reports its last position with the error.
    EXPECT_EQ(spin.GetBuddyNumber(), 200);
    bool error = false;
    EXPECT_EQ(spin.GetPos(&error), 12);
    EXPECT_TRUE(error);

    events.commands.clear();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("7"));
    // The arrow key steps the typed 7 to 8 and counts as one more change, so two commands in all.
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->text(), QStringLiteral("8"));
    EXPECT_EQ(events.commands, (std::vector<int>{IDC_MAP_ICON_NUMBER, IDC_MAP_ICON_NUMBER}));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("x"));
    // A text that is no number gives no value at all, which a caller can tell apart from a number
    // out of range.
    EXPECT_EQ(spin.GetBuddyNumber(), std::nullopt);
    // The output field tells nothing.
    events.commands.clear();
    QTest::keyClicks(window->ControlWidget(IDC_MAP_OUTPUT_PATH), QStringLiteral("abc"));
    EXPECT_TRUE(events.commands.empty());
}

TEST_F(ReportListTest, TheDialogGrowsByItsAnchorsAndNeverShrinksBelowTheTemplate)
{
    QDialog* dialog = window->Dialog();
    // The size on opening is also the minimum, and the geometries read next are the base for the
    // comparisons after each resize.
    const QSize smallest = dialog->size();
    EXPECT_EQ(dialog->minimumSize(), smallest);
    const auto geometryOf = [&](int id) { return window->ControlWidget(id)->geometry(); };
    const QRect inputs = geometryOf(IDC_MAP_INPUT_LIST), list = geometryOf(IDC_MAP_POINTS), add = geometryOf(IDC_MAP_ADD_INPUT),
                output = geometryOf(IDC_MAP_OUTPUT_PATH), convert = geometryOf(IDOK), summary = geometryOf(IDC_MAP_SUMMARY),
                tokyo = geometryOf(IDC_MAP_DATUM_TOKYO), icon = geometryOf(IDC_MAP_ICON_NUMBER), spin = geometryOf(IDC_MAP_ICON_SPIN),
                field = geometryOf(IDC_MAP_NAME_FIELD);
    window->SetRows(IDC_MAP_POINTS, {Point(1, true, "注意"), Point(2, false), Point(3, true)});

    dialog->resize(smallest + QSize(200, 100));
    // The controls are moved by the resize event, so it has to be handled before their geometry is
    // read.
    ProcessEvents();
    // adjusted moves the left, top, right and bottom edges in turn. Of 100 extra pixels the input
    // list gets 30, and the points list starts 30 lower and ends 100 lower, which gives it the
    // other 70.
    EXPECT_EQ(geometryOf(IDC_MAP_INPUT_LIST), inputs.adjusted(0, 0, 200, 30)) << "30 % of the height";
    EXPECT_EQ(geometryOf(IDC_MAP_NAME_FIELD), field.translated(0, 30));
    EXPECT_EQ(geometryOf(IDC_MAP_POINTS), list.adjusted(0, 30, 200, 100)) << "the rest";
    // A control tied to the right edge moves by the full extra width and keeps its size, while one
    // tied to both sides, such as the summary, grows by it.
    EXPECT_EQ(geometryOf(IDC_MAP_ADD_INPUT), add.translated(200, 0));
    EXPECT_EQ(geometryOf(IDC_MAP_SUMMARY), summary.adjusted(0, 100, 200, 100));
    EXPECT_EQ(geometryOf(IDC_MAP_DATUM_TOKYO), tokyo.translated(0, 100));
    EXPECT_EQ(geometryOf(IDC_MAP_OUTPUT_PATH), output.adjusted(0, 100, 200, 100));
    EXPECT_EQ(geometryOf(IDOK), convert.translated(200, 100));
    EXPECT_EQ(geometryOf(IDC_MAP_ICON_NUMBER), icon.translated(200, 100));
    EXPECT_EQ(geometryOf(IDC_MAP_ICON_SPIN), spin.translated(200, 100)) << "beside its field";
    Screenshot("map-dialog-resized");

    // Asks for less than the minimum. Besides being clamped, the dialog must bring the controls
    // back to exactly where they were, without drift from the earlier growth.
    dialog->resize(smallest - QSize(100, 100));
    ProcessEvents();
    EXPECT_EQ(dialog->size(), smallest);
    EXPECT_EQ(geometryOf(IDC_MAP_POINTS), list);

    dialog->showMaximized();
    // Maximising may take effect only after a while, so the width is waited for and not read at
    // once.
    EXPECT_TRUE(WaitUntil([&] { return dialog->width() > smallest.width(); })) << "the screen is wider than the dialog";
    ProcessEvents();
    // How far it grows depends on the screen, so the expected shift is computed from the size
    // actually reached.
    const QSize grown = dialog->size() - smallest;
    EXPECT_EQ(geometryOf(IDOK), convert.translated(grown.width(), grown.height()));
    EXPECT_GT(geometryOf(IDC_MAP_POINTS).height(), list.height());
    Screenshot("map-dialog-maximised");
    // Under a window manager, with its frame: the maximise box is there and took effect.
    if (const std::string framed = SaveScreenWithFrame(dialog, "framed-map-dialog-maximised"); !framed.empty())
        std::cout << "screenshot: " << framed << '\n';
    dialog->showNormal();
}

TEST_F(ReportListTest, AQuestionBoxHasTheSystemsYesAndNoAndEscIsNo)
{
    struct Case {
        MessageButtons buttons;
        Qt::Key key;
        int answer;
    };
    // Enter takes the accepting button and Esc the declining one, for both pairs of buttons.
    const Case cases[] = {
        {MessageButtons::YesNo, Qt::Key_Return, IDYES},
        {MessageButtons::YesNo, Qt::Key_Escape, IDNO},
        {MessageButtons::OkCancel, Qt::Key_Return, IDOK},
        {MessageButtons::OkCancel, Qt::Key_Escape, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        QStringList buttons;
        // Set up before the question is asked, because AskMessageBox blocks. The outer timer fires
        // once an event loop runs, and the inner one gives the box 50 ms to appear before it is
        // looked up.
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(50, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                for (QAbstractButton* button : box->buttons()) buttons << button->text();
                // Of the four rounds one is enough for a picture, the first with Yes and No.
                if (c.answer == IDYES)
                    std::cout << "screenshot: " << SaveScreenshot(box, "map-question-box-" + ScaleSuffix(box)) << '\n';
                // This key closes the box and lets AskMessageBox return, so the references
                // captured here are still valid whenever the action runs.
                QTest::keyClick(box, c.key);
            });
        });
        EXPECT_EQ(backend.AskMessageBox(window, "地点を破棄しますか?", "Tavrik", MessageIcon::Warning, c.buttons), c.answer);
        ASSERT_EQ(buttons.size(), 2);
        const QStringList expected = c.buttons == MessageButtons::YesNo
                                         ? QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}
                                         : QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")};
        // The texts are looked up without regard to their order, since the order of a message
        // box's buttons depends on the style in use.
        for (const QString& text : expected) EXPECT_TRUE(buttons.contains(text)) << text.toStdString() << " in " << buttons.join(u',').toStdString();
    }
}

} // namespace
} // namespace tavrik::testing

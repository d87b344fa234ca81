// The map dialog's template built by the Win32 dialog manager in this process, with the real
// list box, list view, radio button and check box classes, and worked with the keyboard.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "core/points/voice_table.h"
#include "platform/window/controls.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window/win32_dialog_window.h"
#include "platform/win32/window/win32_file_dialog.h"
#include "platform/win32/window/win32_window_backend.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "tests/win32_window/window_program.h"

namespace tavrik::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Fill puts this text in the last column of point row 1. The mouse test needs it too long for that
// column, because it expects the tooltip to give back the whole string.
constexpr const char* kLongNote = "名前を20文字に切りました、〓に置き換えた文字があります、時刻がありません";

// Esc ends the dialog; every command is kept for the test's other thread to read.
class CRecordingEvents : public IWindowEvents {
public:
    // Runs on the thread that is inside RunModal, while the test's worker thread polls the same
    // lists through Received and Commands.
    void OnCommand(int id) override
    {
        {
            // The inner block frees the mutex before EndModal is called below. std::mutex is not
            // recursive, so an event delivered from inside EndModal would otherwise lock it twice
            // on one thread.
            std::lock_guard lock(mutex);
            commands.push_back(id);
        }
        // This is what makes RunModal return. Other commands, IDOK among them, are recorded and
        // leave the dialog open. Until SetUp has filled in `window`, a command is recorded and
        // nothing more.
        if (id == IDCANCEL && window != nullptr) window->EndModal(IDCANCEL);
    }
    void OnSysCommand(unsigned /*id*/) override {}
    void OnDropFiles(const std::vector<std::string>& /*paths*/) override {}
    // Keeps the control's id beside the event, so that equal events from the two list views can be
    // told apart.
    void OnListEvent(int id, const ListEvent& event) override
    {
        std::lock_guard lock(mutex);
        listEvents.push_back({id, event});
    }

    bool Received(int id) const
    {
        std::lock_guard lock(mutex);
        return std::find(commands.begin(), commands.end(), id) != commands.end();
    }
    // Matches the whole event, not just its kind: a ChecksChanged event for rows {1} does not
    // satisfy a wait for rows {0, 1, 2}.
    bool Received(int id, const ListEvent& event) const
    {
        std::lock_guard lock(mutex);
        return std::find(listEvents.begin(), listEvents.end(), std::pair{id, event}) != listEvents.end();
    }
    // Returns a copy made under the lock, in order of arrival and with repeats, so a test can
    // compare the exact sequence while the dialog goes on adding to the list.
    std::vector<int> Commands() const
    {
        std::lock_guard lock(mutex);
        return commands;
    }
    // Called between the steps of a script, so that a later wait cannot be met by an event
    // recorded in an earlier step. Wait for the earlier step's events first, or a late one lands
    // in the cleared lists.
    void Forget()
    {
        std::lock_guard lock(mutex);
        commands.clear();
        listEvents.clear();
    }

    // Not owned. SetUp sets it after the dialog is made, because the dialog takes this object as
    // an argument of its own creation.
    IWindow* window = nullptr;

private:
    // Mutable so that the const readers can lock it. It guards both lists below, but not `window`.
    mutable std::mutex mutex;
    std::vector<int> commands;
    std::vector<std::pair<int, ListEvent>> listEvents;
};

std::wstring ClassOf(HWND window)
{
    // Zero-filled, so the result is an empty string if the class name cannot be read.
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}


// Where the screenshots are kept: window-screenshots/ of the build folder.
std::wstring ScreenshotPath(const std::wstring& name)
{
    const fs::path folder = fs::path(ProgramFolder()).parent_path().parent_path() / L"window-screenshots";
    // An error here is dropped because it shows up later anyway, when the screenshot cannot be
    // written and the caller's EXPECT_TRUE fails.
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return (folder / name).wstring();
}

// Makes a fresh dialog for each test, on the test's own thread. The usual course is to fill it,
// then call RunWith, which pumps messages on that thread while a second thread plays the user.
// Calls made outside RunWith reach the controls directly, with no modal loop running.
class MapDialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        made = backend.CreateDialogWindow(MapDialogTemplate(), events, nullptr);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // `window` and `dialog` without checking them.
        ASSERT_NE(made, nullptr);
        // The cast holds because `backend` is the Win32 one. The concrete type is needed for
        // Handle() and Tooltip().
        window = static_cast<win32::CWin32DialogWindow*>(made.get());
        events.window = window;
        dialog = window->Handle();
    }

    HWND Item(int id) const { return ::GetDlgItem(dialog, id); }

    // Fills the dialog as the conversion would: two inputs, three points, the voices.
    void Fill()
    {
        // The mouse test expects the last value of row 1, the full path, as the tooltip of that
        // row.
        window->SetRows(IDC_MAP_INPUT_LIST, {{{"京都.kml", "C:\\旅行\\"}, false, "C:\\旅行\\京都.kml"},
                                             {{"寺.csv", "C:\\旅行\\"}, false, "C:\\旅行\\寺.csv"}});
        // Tests depend on these check marks: rows 0 and 2 start checked and row 1 unchecked. Space
        // on row 2 must therefore clear all three, and a click on the box of row 1 must check it.
        window->SetRows(IDC_MAP_POINTS,
                        {{{"1", "清水寺", "34.9948560", "135.7850460", "1", "なし", "", ""}, true, {}},
                         {{"2", "金閣寺〓", "35.0393700", "-135.7292430", "12", "ﾎﾟｰﾝ", "2024/05/03 10:00", kLongNote}, false, {}},
                         {{"3", "伏見稲荷大社 本殿", "34.9671400", "135.7726720", "1", "なし", "", "切"}, true, {}}});
        window->FitColumns(IDC_MAP_INPUT_LIST);
        window->SetControlText(IDC_MAP_SUMMARY, "3 / 250 地点　注意 2");
        for (const VoiceRow& voice : VoiceTable()) window->AddListItem(IDC_MAP_VOICE, std::string(voice.text));
        // Starting at entry 0 lets the keyboard test expect entry 1 after a single Down.
        window->SetCurSel(IDC_MAP_VOICE, 0);
        window->SetUpDownBuddy(IDC_MAP_ICON_SPIN, IDC_MAP_ICON_NUMBER);
        window->SetUpDownRange(IDC_MAP_ICON_SPIN, 1, 180);
        window->SetUpDownPos(IDC_MAP_ICON_SPIN, 1);
        window->SetControlText(IDC_MAP_OUTPUT_PATH, "C:\\旅行\\京都.PNT");
        // Tests that need another starting selection, or none, change it after calling Fill.
        window->SetSelectedRow(IDC_MAP_POINTS, 1);
    }

    // Runs the modal loop here while `user` works the window from another thread; `user` ends
    // by pressing Esc.
    void RunWith(const std::function<void()>& user)
    {
        // The keys have to come from a second thread, since this one is blocked in RunModal until
        // the dialog ends.
        std::thread worker([&] {
            ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(dialog) != FALSE; }));
            // Keys reach the dialog once it is active and a control of it has the focus: on a
            // loaded machine Wine shows the window well before that.
            ASSERT_TRUE(WaitFor([&] { return FocusedControl(dialog) != 0; }));
            // A failed ASSERT inside `user` returns from that function alone, so the Esc below is
            // still pressed and the modal loop still ends.
            user();
            // The dialog manager turns Esc into the command IDCANCEL. CRecordingEvents::OnCommand
            // answers it with EndModal(IDCANCEL), and that value comes out of RunModal.
            PressKeys(dialog, {VK_ESCAPE});
        });
        // Has to run on the thread that created the dialog, because Windows delivers a window's
        // messages to its creating thread.
        EXPECT_EQ(window->RunModal(), IDCANCEL);
        // The worker uses `user` and the locals of the test by reference, so it must have finished
        // before this function returns.
        worker.join();
    }

    // Presses `keys` until `reached` holds, three times at most: for a first key of a script,
    // which a window that has only just become active may still drop under load. Only for keys
    // whose second press changes nothing once the first has arrived.
    bool PressUntil(std::initializer_list<WORD> keys, const std::function<bool()>& reached)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            PressKeys(dialog, keys);
            // With 5 seconds for each of the three attempts, a key that has no effect is given up
            // after about 15 seconds.
            if (WaitFor(reached, std::chrono::seconds(5))) return true;
        }
        return false;
    }

    // The rectangle of a list's cell in the list's client area.
    RECT CellRect(int id, int row, int column) const
    {
        RECT cell{};
        // LVM_GETSUBITEMRECT reads its input from the rectangle it will overwrite: `top` holds the
        // column and `left` the part wanted. For column 7, `top` goes in as 7 and comes back as a
        // pixel position.
        cell.top = column;
        // For column 0, LVIR_BOUNDS would give the whole row. LVIR_LABEL gives the text's part
        // alone, so the centre of the result lies in the first cell.
        cell.left = LVIR_LABEL;
        ::SendMessageW(Item(id), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
        return cell;
    }
    static POINT Centre(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
    // Where a row's check box is: the first point of the row the list view says is on it.
    POINT CheckBoxOf(int row) const
    {
        RECT bounds{};
        // As in CellRect, `left` carries the requested part in and the left edge out.
        bounds.left = LVIR_BOUNDS;
        HWND list = Item(IDC_MAP_POINTS);
        ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
        // Asks the control pixel by pixel along the middle of the row instead of assuming where
        // the box is drawn, which depends on theme and scale.
        for (int x = bounds.left; x < bounds.left + 40; ++x) {
            LVHITTESTINFO hit{};
            hit.pt = {x, (bounds.top + bounds.bottom) / 2};
            ::SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            // The first hit is the left edge of the box area. Four pixels further in keeps the
            // click off the border: a first hit at x = 2 gives a click at x = 6.
            if (hit.flags & LVHT_ONITEMSTATEICON) return {x + 4, hit.pt.y};
        }
        // Used when no point in the first 40 pixels is reported as the check box.
        return {bounds.left + 8, (bounds.top + bounds.bottom) / 2};
    }
    int FocusedRow() const
    {
        // Starting at -1 searches from the first row. The result is also -1 if no row has the
        // focus. Focus and selection are separate: a row can have the focus without being
        // selected.
        return static_cast<int>(::SendMessageW(Item(IDC_MAP_POINTS), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    }
    RECT ClientRectOf(int id) const
    {
        // The rectangle is read in screen coordinates, then its two corners are mapped into the
        // dialog's client area. Rectangles taken before and after a resize can so be compared even
        // if the dialog itself has moved.
        RECT rect{};
        ::GetWindowRect(Item(id), &rect);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // The program's open pop-up menu, null when none is shown.
    static HWND OpenMenu()
    {
        // #32768 is the system's window class for pop-up menus. A menu window that exists but is
        // hidden counts as closed, so the waits for closing do not depend on when it is destroyed.
        HWND menu = ::FindWindowW(L"#32768", nullptr);
        return menu != nullptr && ::IsWindowVisible(menu) ? menu : nullptr;
    }
    static std::wstring ScaleName(const std::wstring& name)
    {
        HDC screen = ::GetDC(nullptr);
        const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        // Adding 48, half of 96, rounds to the nearest whole scale: 96 dpi gives 144 / 96 = 1, 120
        // gives 168 / 96 = 1, and 144 gives 192 / 96 = 2.
        return name + L"-" + std::to_wstring((dpi + 48) / 96) + L"x.png";
    }
    // The parameter `window` hides the fixture's member of the same name. `popup` is for a menu or
    // tooltip, which is a top-level window of its own and not part of the dialog's picture.
    void Screenshot(HWND window, const std::wstring& name, HWND popup = nullptr)
    {
        const std::wstring path = ScreenshotPath(ScaleName(name));
        // An EXPECT, so that a failed picture is reported without cutting the key script short.
        EXPECT_TRUE(SaveScreenshot(window, popup, path));
        std::cout << "screenshot: " << win32::WideToUtf8(path) << '\n';
    }
    // What the tooltip shows for a list.
    std::string TooltipOf(HWND list) const
    {
        wchar_t text[512] = {};
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // The tooltip control finds a tool by the pair of `hwnd` and `uId`. The id here is the
        // list's window handle, so each list has a text of its own.
        tool.hwnd = dialog;
        tool.uId = reinterpret_cast<UINT_PTR>(list);
        // The control writes through this pointer. That works because the dialog lives in the
        // test's own process.
        tool.lpszText = text;
        ::SendMessageW(window->Tooltip(), TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
        return win32::WideToUtf8(text);
    }
    static constexpr int kNearCommand = 9001;
    static constexpr int kRemoveCommand = 9002;
    void SetCommands()
    {
        // The three flags after the key are modifiers, the first of them Ctrl. The tests reach the
        // first command with Ctrl+N and from the row menu, and the second with Delete.
        window->SetListCommands(IDC_MAP_POINTS, {{kNearCommand, "この地点から近い順", {'N', true, false, false}},
                                                 {kRemoveCommand, "", {kKeyDelete, false, false, false}}});
    }

    // Members are destroyed in reverse order, so the dialog held by `made` goes before the events
    // object it reports to and the backend that created it. Keep this order.
    win32::CWin32WindowBackend backend;
    CRecordingEvents events;
    std::unique_ptr<IWindow> made;
    // The same object as `made`, seen as its concrete type and not owned here.
    win32::CWin32DialogWindow* window = nullptr;
    HWND dialog = nullptr;
};

TEST_F(MapDialogWindowTest, BuildsTheRealControlClassesWithTheirStylesAtTheTemplatesRectangles)
{
    struct Expected {
        ControlKind kind;
        const wchar_t* className;
        LONG styleBits;
    };
    const Expected kinds[] = {
        // The list views draw their border and scroll bar themselves and drop those bits.
        {ControlKind::ReportList, L"SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS},
        {ControlKind::RadioButton, L"Button", BS_AUTORADIOBUTTON},
        {ControlKind::CheckBox, L"Button", BS_AUTOCHECKBOX},
    };
    // Counts the controls that matched an entry of `kinds`, so that the test cannot pass with the
    // style checks skipped.
    int seen = 0;
    for (const ControlTemplate& control : MapDialogTemplate().controls) {
        // The id -1 does not identify one control, so GetDlgItem could not be asked for it.
        if (control.id == -1) continue;
        HWND item = Item(control.id);
        ASSERT_NE(item, nullptr) << control.id;
        SCOPED_TRACE(::testing::Message() << "control " << control.id);
        for (const Expected& expected : kinds) {
            if (expected.kind != control.kind) continue;
            ++seen;
            EXPECT_EQ(ClassOf(item), expected.className);
            const LONG style = ::GetWindowLongW(item, GWL_STYLE);
            // A button's type is a number in the low bits, not a set of flags, so it is compared
            // whole. A plain bit test would take a group box (7) for an automatic check box (3),
            // since 7 & 3 is 3.
            if (control.kind == ControlKind::RadioButton || control.kind == ControlKind::CheckBox)
                EXPECT_EQ(style & BS_TYPEMASK, expected.styleBits);
            else
                EXPECT_EQ(style & expected.styleBits, expected.styleBits);
            EXPECT_EQ((style & WS_TABSTOP) != 0, control.style.tabStop);
            EXPECT_EQ((style & WS_GROUP) != 0, control.style.group);
            if (control.kind != ControlKind::ReportList) continue;
            // This flag and the next one forbid something, so the test for a clear bit is compared
            // with the template's permission.
            EXPECT_EQ((style & LVS_SINGLESEL) == 0, control.style.multipleSelection);
            EXPECT_EQ((style & LVS_NOSORTHEADER) == 0, control.style.sortHeader);
            const auto extended = ::SendMessageW(item, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
            EXPECT_TRUE(extended & LVS_EX_FULLROWSELECT);
            EXPECT_EQ((extended & LVS_EX_CHECKBOXES) != 0, control.style.checkBoxes);
        }
        // The rectangle of these two is not simply the template's: a combo box's template height
        // includes its dropped list, and an up-down control is placed beside its buddy.
        if (control.kind == ControlKind::ComboBox || control.kind == ControlKind::UpDown) continue;
        // The dialog manager maps the origin and the size each on its own.
        RECT origin{control.rect.x, control.rect.y, 0, 0};
        RECT size{0, 0, control.rect.width, control.rect.height};
        ::MapDialogRect(dialog, &origin);
        ::MapDialogRect(dialog, &size);
        // Rounding makes the two ways of mapping differ. With a base width of 7, x = 3 and width 3
        // each map to 5.25, rounded to 5, which puts the right edge at 10. Mapping the edge 6
        // directly would give 10.5, rounded to 11.
        const RECT expected{origin.left, origin.top, origin.left + size.right, origin.top + size.bottom};
        RECT actual{};
        ::GetWindowRect(item, &actual);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, expected.left);
        EXPECT_EQ(actual.top, expected.top);
        EXPECT_EQ(actual.right, expected.right);
        EXPECT_EQ(actual.bottom, expected.bottom);
    }
    EXPECT_EQ(seen, 8); // two report lists, two radio buttons, four check boxes
    const LONG dialogStyle = ::GetWindowLongW(dialog, GWL_STYLE);
    EXPECT_TRUE(dialogStyle & WS_THICKFRAME) << "resizable";
    EXPECT_TRUE(dialogStyle & WS_MAXIMIZEBOX);

    HWND points = Item(IDC_MAP_POINTS);
    EXPECT_TRUE(::SendMessageW(points, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
    const ControlTemplate* report = MapDialogTemplate().FindControl(IDC_MAP_POINTS);
    HWND header = reinterpret_cast<HWND>(::SendMessageW(points, LVM_GETHEADER, 0, 0));
    // Fatal on a mismatch, because the loop below pairs the list's columns with the template's by
    // index.
    ASSERT_EQ(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(report->columns.size()));
    for (std::size_t i = 0; i < report->columns.size(); ++i) {
        wchar_t title[64] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = title;
        column.cchTextMax = 64;
        ::SendMessageW(points, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        // Column widths in the template are dialog units, while the list view reports pixels.
        RECT width{0, 0, report->columns[i].width, 0};
        ::MapDialogRect(dialog, &width);
        EXPECT_EQ(win32::WideToUtf8(title), report->columns[i].title);
        EXPECT_EQ(column.cx, width.right) << i;
    }
}

TEST_F(MapDialogWindowTest, RowsAreInsertedDeletedAndSelectedInBothLists)
{
    for (int id : {IDC_MAP_INPUT_LIST, IDC_MAP_POINTS}) {
        SCOPED_TRACE(id);
        HWND list = Item(id);
        const auto textOf = [&](int row) { return ListViewText(list, row, 0); };
        EXPECT_EQ(window->AddRow(id, {"b", "2"}), 0);
        EXPECT_EQ(window->AddRow(id, {"d", "4"}), 1);
        EXPECT_EQ(window->InsertRow(id, 0, {"a", "1"}), 0);
        EXPECT_EQ(window->InsertRow(id, 2, {"c", "3"}), 2);
        // An index past the end appends, and the return value is the index really used: 4, not 99.
        // The rows went from b, d to a, b, d, then a, b, c, d, and now end with e.
        EXPECT_EQ(window->InsertRow(id, 99, {"e", "5"}), 4);
        ASSERT_EQ(window->GetRowCount(id), 5);
        EXPECT_EQ(textOf(0) + textOf(1) + textOf(2) + textOf(3) + textOf(4), L"abcde");
        EXPECT_EQ(ListViewText(list, 2, 1), L"3");
        EXPECT_EQ(window->GetSelectedRow(id), -1) << "a new row is not selected";

        window->SetSelectedRow(id, 3);
        EXPECT_EQ(window->GetSelectedRow(id), 3);
        // Checked again after row 3 was selected: the points list allows several rows, so row 3
        // would stay selected if the call merely added to the selection.
        window->SetSelectedRow(id, 1);
        EXPECT_EQ(window->GetSelectedRows(id), std::vector<int>{1}) << "the row alone";
        window->DeleteRow(id, 0);
        EXPECT_EQ(window->GetRowCount(id), 4);
        EXPECT_EQ(textOf(0), L"b");
        // -1 clears the selection.
        window->SetSelectedRow(id, -1);
        EXPECT_EQ(window->GetSelectedRow(id), -1);
        window->ClearRows(id);
        EXPECT_EQ(window->GetRowCount(id), 0);
    }
    // Calls on a control of another kind do nothing.
    EXPECT_EQ(window->AddRow(IDC_MAP_OUTPUT_PATH, {"x"}), -1);
    EXPECT_EQ(window->GetSelectedRow(IDC_MAP_VOICE), -1);
}

TEST_F(MapDialogWindowTest, CheckingARadioButtonUnchecksTheOtherOfItsGroupOnly)
{
    // Set before the radio buttons are touched, so that a group reaching too far would be seen to
    // clear it.
    window->SetCheck(IDC_MAP_SKIP_OUTSIDE, true);
    window->SetCheck(IDC_MAP_DATUM_TOKYO, true);
    window->SetCheck(IDC_MAP_DATUM_WGS84, true);
    EXPECT_FALSE(window->GetCheck(IDC_MAP_DATUM_TOKYO));
    EXPECT_TRUE(window->GetCheck(IDC_MAP_DATUM_WGS84));
    EXPECT_TRUE(window->GetCheck(IDC_MAP_SKIP_OUTSIDE));
    // Clearing a radio button from code does not check its neighbour, so the group can be left
    // with nothing chosen.
    window->SetCheck(IDC_MAP_DATUM_WGS84, false);
    EXPECT_FALSE(window->GetCheck(IDC_MAP_DATUM_WGS84));
    EXPECT_FALSE(window->GetCheck(IDC_MAP_DATUM_TOKYO));
}

TEST_F(MapDialogWindowTest, MnemonicsArrowsAndSpaceWorkTheControlsAndClicksAreCommands)
{
    Fill();
    RunWith([&] {
        constexpr WORD kAlt = CWindowProgram::kAlt;
        // A label's mnemonic moves the focus to the list it names.
        EXPECT_TRUE(PressUntil({static_cast<WORD>(kAlt | 'P')}, [&] { return FocusedControl(dialog) == IDC_MAP_POINTS; }));
        // Pressed once, without PressUntil: the step before has shown that keys arrive.
        PressKeys(dialog, {static_cast<WORD>(kAlt | 'I')});
        EXPECT_TRUE(WaitFor([&] { return FocusedControl(dialog) == IDC_MAP_INPUT_LIST; }));
        PressKeys(dialog, {VK_DOWN});
        // Fill selects nothing in this list, so the first Down lands on row 0.
        EXPECT_TRUE(WaitFor([&] { return window->GetSelectedRow(IDC_MAP_INPUT_LIST) == 0; }));

        // A radio button's mnemonic checks it; an arrow key checks the other of the group.
        PressKeys(dialog, {static_cast<WORD>(kAlt | 'T')});
        EXPECT_TRUE(WaitFor([&] { return window->GetCheck(IDC_MAP_DATUM_TOKYO); }));
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_DATUM_TOKYO); }));
        // The focus is on the radio button that the mnemonic has just checked, and the arrow moves
        // within its group.
        PressKeys(dialog, {VK_DOWN});
        EXPECT_TRUE(WaitFor([&] { return window->GetCheck(IDC_MAP_DATUM_WGS84); }));
        EXPECT_FALSE(window->GetCheck(IDC_MAP_DATUM_TOKYO));
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_DATUM_WGS84); }));

        // A check box's mnemonic toggles it, and Space toggles it back.
        PressKeys(dialog, {static_cast<WORD>(kAlt | 'S')});
        EXPECT_TRUE(WaitFor([&] { return window->GetCheck(IDC_MAP_SKIP_OUTSIDE); }));
        // The mnemonic's toggle reports the same command id, so the record is emptied before Space
        // is pressed.
        events.Forget();
        PressKeys(dialog, {VK_SPACE});
        EXPECT_TRUE(WaitFor([&] { return !window->GetCheck(IDC_MAP_SKIP_OUTSIDE); }));
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_SKIP_OUTSIDE); }));

        // The voice list tells of a row chosen with the arrow keys.
        PressKeys(dialog, {static_cast<WORD>(kAlt | 'V')});
        EXPECT_TRUE(WaitFor([&] { return FocusedControl(dialog) == IDC_MAP_VOICE; }));
        PressKeys(dialog, {VK_DOWN});
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_VOICE); }));
        // Read without waiting, since the list reports a choice after making it.
        EXPECT_EQ(window->GetCurSel(IDC_MAP_VOICE), 1);
    });
}

TEST_F(MapDialogWindowTest, ScreenshotOfTheFilledDialog)
{
    Fill();
    window->SetCheck(IDC_MAP_DATUM_TOKYO, true);
    window->SetCheck(IDC_MAP_ALL_POINTS, true);
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // Rounded to a whole scale in the same way as ScaleName.
    const std::wstring name = L"map-dialog-" + std::to_wstring((dpi + 48) / 96) + L"x.png";
    RunWith([&] {
        EXPECT_TRUE(PressUntil({static_cast<WORD>(CWindowProgram::kAlt | 'P')},
                               [&] { return FocusedControl(dialog) == IDC_MAP_POINTS; }));
        EXPECT_TRUE(SaveScreenshot(dialog, ScreenshotPath(name)));
        std::cout << "screenshot at " << dpi << " dpi: " << win32::WideToUtf8(ScreenshotPath(name)) << '\n';
    });
}

TEST_F(MapDialogWindowTest, TheKeyboardSelectsChecksEditsAndGivesTheRowMenuAndTheDialogsKeys)
{
    Fill();
    SetCommands();
    // Undoes the selection made by Fill, so that the focus has to appear on row 0 without a
    // selected row to follow.
    window->SetSelectedRow(IDC_MAP_POINTS, -1);
    window->FitColumns(IDC_MAP_POINTS);
    constexpr WORD kShift = CWindowProgram::kShift;
    constexpr WORD kCtrl = CWindowProgram::kCtrl;
    RunWith([&] {
        EXPECT_TRUE(PressUntil({static_cast<WORD>(CWindowProgram::kAlt | 'P')}, [&] { return FocusedControl(dialog) == IDC_MAP_POINTS; }));
        EXPECT_EQ(FocusedRow(), 0) << "with no row selected the focus shows on the first";
        EXPECT_TRUE(window->GetSelectedRows(IDC_MAP_POINTS).empty());
        Screenshot(dialog, L"map-dialog-focus");
        // Home, then Shift with the arrows: rows 0 to 2, the last focused.
        PressKeys(dialog, {VK_HOME, static_cast<WORD>(kShift | VK_DOWN), static_cast<WORD>(kShift | VK_DOWN)});
        EXPECT_TRUE(WaitFor([&] { return window->GetSelectedRows(IDC_MAP_POINTS) == std::vector<int>{0, 1, 2}; }));
        // A change of selection is reported without row numbers. The new selection has to be read
        // from the window, as the line above does.
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_POINTS, {ListEventKind::SelectionChanged, -1, -1, {}}); }));
        // Space: every selected row the opposite of the focused row's check (row 2 was checked).
        events.Forget();
        PressKeys(dialog, {VK_SPACE});
        // The event lists all three selected rows, including row 1, which was unchecked already
        // and so keeps its state.
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_POINTS, {ListEventKind::ChecksChanged, -1, -1, {0, 1, 2}}); }));
        for (int row : {0, 1, 2}) EXPECT_FALSE(window->GetRowCheck(IDC_MAP_POINTS, row)) << row;
        // Home selects one row; Ctrl+A every row.
        PressKeys(dialog, {VK_HOME, static_cast<WORD>(kCtrl | 'A')});
        // All three rows were selected before this step as well, so Home first reduces the
        // selection to one. It also puts the focus on row 0, the row F2 is expected to edit.
        EXPECT_TRUE(WaitFor([&] { return window->GetSelectedRows(IDC_MAP_POINTS) == std::vector<int>{0, 1, 2}; }));
        // F2 edits the focused row; the dialog's keys are its commands.
        events.Forget();
        PressKeys(dialog, {VK_F2, static_cast<WORD>(kCtrl | 'N'), VK_DELETE});
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_POINTS, {ListEventKind::EditRow, 0, -1, {}}); }));
        // Compares the complete sequence, so an additional command or the wrong order fails. F2
        // does not appear in it because it arrives as a list event.
        EXPECT_TRUE(WaitFor([&] { return events.Commands() == std::vector<int>{kNearCommand, kRemoveCommand}; }));
        // Shift+F10 opens the row menu below the focused row; Down and Enter choose its item.
        events.Forget();
        PressKeys(dialog, {static_cast<WORD>(kShift | VK_F10)});
        // Fatal, because the keys below are sent to the menu's window and need one to exist.
        ASSERT_TRUE(WaitFor([] { return OpenMenu() != nullptr; }));
        Screenshot(dialog, L"map-dialog-row-menu", OpenMenu());
        // A menu opened from the keyboard has its own loop for keys, so they go to its window.
        // Down highlights the entry and Enter chooses it.
        PressKeys(OpenMenu(), {VK_DOWN, VK_RETURN});
        EXPECT_TRUE(WaitFor([&] { return events.Commands() == std::vector<int>{kNearCommand}; }));
        // The menu key opens it too; Esc closes it with nothing chosen.
        events.Forget();
        PressKeys(dialog, {VK_APPS});
        ASSERT_TRUE(WaitFor([] { return OpenMenu() != nullptr; }));
        PressKeys(OpenMenu(), {VK_ESCAPE});
        EXPECT_TRUE(WaitFor([] { return OpenMenu() == nullptr; }));
        // Had this Esc reached the dialog instead of the menu, IDCANCEL would be recorded here and
        // the dialog would be closing.
        EXPECT_TRUE(events.Commands().empty());
        // Enter stays the default button's.
        PressKeys(dialog, {VK_RETURN});
        // OnCommand does not end the dialog for IDOK, so it stays open until RunWith presses Esc.
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDOK); }));
    });
}

TEST_F(MapDialogWindowTest, TheMouseChecksSelectsEditsSortsAndHoveringACutCellShowsItWhole)
{
    Fill();
    SetCommands();
    HWND points = Item(IDC_MAP_POINTS);
    // Marks column 1, so that the header click on column 2 further down can show that the mark
    // does not move by itself.
    window->SetSortIndicator(IDC_MAP_POINTS, 1, SortOrder::Ascending);
    window->SetColumnTitle(IDC_MAP_POINTS, 2, "緯度 (日本測地系)");
    RunWith([&] {
        EXPECT_TRUE(PressUntil({static_cast<WORD>(CWindowProgram::kAlt | 'P')}, [&] { return FocusedControl(dialog) == IDC_MAP_POINTS; }));
        // A click on a row selects it: pressed until it arrives, as a window only just active may
        // drop the first click under load.
        bool selected = false;
        // Repeating is harmless: a second click on a selected row leaves the same single row
        // selected.
        for (int attempt = 0; attempt < 3 && !selected; ++attempt) {
            ClickAt(points, Centre(CellRect(IDC_MAP_POINTS, 2, 1)));
            selected = WaitFor([&] { return window->GetSelectedRows(IDC_MAP_POINTS) == std::vector<int>{2}; }, 5s);
        }
        EXPECT_TRUE(selected);
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_POINTS, {ListEventKind::SelectionChanged, -1, -1, {}}); }));
        events.Forget();
        ClickAt(points, CheckBoxOf(1));
        // Row 2 is the selected one here, yet the event names row 1 alone: a click on a box
        // changes its own row, unlike Space, which acts on the selection.
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_POINTS, {ListEventKind::ChecksChanged, -1, -1, {1}}); }));
        EXPECT_TRUE(window->GetRowCheck(IDC_MAP_POINTS, 1));

        ClickAt(points, Centre(CellRect(IDC_MAP_POINTS, 0, 1)), MouseClick::Double);
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_POINTS, {ListEventKind::EditRow, 0, -1, {}}); }));
        // Read without a wait because the first click of the pair has selected the row before the
        // double-click is reported.
        EXPECT_EQ(window->GetSelectedRows(IDC_MAP_POINTS), std::vector<int>{0});

        // A right click on a row outside the selection selects it alone and opens its menu.
        events.Forget();
        ClickAt(points, Centre(CellRect(IDC_MAP_POINTS, 2, 1)), MouseClick::Right);
        ASSERT_TRUE(WaitFor([] { return OpenMenu() != nullptr; }));
        // The selection must be in place before the menu appears, since the menu's commands act on
        // it.
        EXPECT_EQ(window->GetSelectedRows(IDC_MAP_POINTS), std::vector<int>{2});
        PressKeys(OpenMenu(), {VK_ESCAPE});
        EXPECT_TRUE(WaitFor([] { return OpenMenu() == nullptr; }));

        // A header click asks for a sort; the mark stays the dialog's.
        auto* header = reinterpret_cast<HWND>(::SendMessageW(points, LVM_GETHEADER, 0, 0));
        // The header is a child window with its own coordinates, so the rectangle and the click
        // both use the header's handle.
        RECT latitude{};
        ::SendMessageW(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&latitude));
        ClickAt(header, Centre(latitude));
        // The row is -1 and the column is the one clicked.
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_POINTS, {ListEventKind::HeaderClicked, -1, 2, {}}); }));
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        ::SendMessageW(header, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
        // Column 1 still carries the ascending mark although column 2 was clicked, and the next
        // line shows that the rows were not reordered either.
        EXPECT_TRUE(item.fmt & HDF_SORTUP);
        EXPECT_EQ(ListViewText(points, 0, 0), L"1");

        // The long note of row 1, cut by its column, shows whole under the pointer.
        const RECT note = CellRect(IDC_MAP_POINTS, 1, 7);
        RECT client{};
        ::GetClientRect(points, &client);
        // The last column may start close to the list's right edge. With note.left = 600 and
        // client.right = 610, the smaller of 620 and 605 keeps the pointer inside the list.
        MovePointerTo(points, {std::min(note.left + 20, client.right - 5), (note.top + note.bottom) / 2});
        HWND tip = window->Tooltip();
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(tip) != FALSE; }, 10s)) << "no tooltip";
        EXPECT_EQ(TooltipOf(points), kLongNote);
        Screenshot(dialog, L"map-dialog-tooltip", tip);

        // A file of the input list shows its whole path.
        HWND inputs = Item(IDC_MAP_INPUT_LIST);
        MovePointerTo(inputs, Centre(CellRect(IDC_MAP_INPUT_LIST, 1, 0)));
        // Both conditions are needed: one tooltip window serves both lists and may still be
        // visible from the points list. Its text is read only while it is visible.
        EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(tip) && TooltipOf(inputs) == "C:\\旅行\\寺.csv"; }, 10s));
        // Takes the pointer off the lists, so that no tooltip is asked for while the dialog
        // closes.
        MovePointerTo(dialog, {5, 5});
    });
}

TEST_F(MapDialogWindowTest, TheDialogGrowsByItsAnchorsIsMaximisedAndNeverShrinksBelowTheTemplate)
{
    Fill();
    window->FitColumns(IDC_MAP_POINTS);
    RECT frame{};
    ::GetWindowRect(dialog, &frame);
    // The size the dialog opens with is taken as its minimum, frame included.
    const SIZE smallest{frame.right - frame.left, frame.bottom - frame.top};
    RunWith([&] {
        // Every later expectation is measured from these rectangles, so they have to be read
        // before the first resize.
        const RECT inputs = ClientRectOf(IDC_MAP_INPUT_LIST), list = ClientRectOf(IDC_MAP_POINTS),
                   add = ClientRectOf(IDC_MAP_ADD_INPUT), output = ClientRectOf(IDC_MAP_OUTPUT_PATH),
                   convert = ClientRectOf(IDOK), icon = ClientRectOf(IDC_MAP_ICON_NUMBER), spin = ClientRectOf(IDC_MAP_ICON_SPIN),
                   voice = ClientRectOf(IDC_MAP_VOICE);
        RECT baseClient{};
        ::GetClientRect(dialog, &baseClient);
        ::SetWindowPos(dialog, nullptr, 0, 0, smallest.cx + 200, smallest.cy + 100, SWP_NOMOVE | SWP_NOZORDER);
        // Adds a separate offset to each edge. Equal offsets for left and right mean that a
        // control moved; 0 and 200 mean that it became 200 pixels wider.
        const auto moved = [](RECT rect, int left, int top, int right, int bottom) {
            return std::vector<LONG>{rect.left + left, rect.top + top, rect.right + right, rect.bottom + bottom};
        };
        const auto rectOf = [&](int id) {
            const RECT rect = ClientRectOf(id);
            return std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom};
        };
        EXPECT_EQ(rectOf(IDC_MAP_INPUT_LIST), moved(inputs, 0, 0, 200, 30)) << "30 % of the height";
        // The top moves by the 30 pixels the input list gained and the bottom by all 100, so this
        // list grows by 70.
        EXPECT_EQ(rectOf(IDC_MAP_POINTS), moved(list, 0, 30, 200, 100)) << "the rest";
        EXPECT_EQ(rectOf(IDC_MAP_ADD_INPUT), moved(add, 200, 0, 200, 0));
        EXPECT_EQ(rectOf(IDC_MAP_OUTPUT_PATH), moved(output, 0, 100, 200, 100));
        EXPECT_EQ(rectOf(IDOK), moved(convert, 200, 100, 200, 100));
        EXPECT_EQ(rectOf(IDC_MAP_ICON_NUMBER), moved(icon, 200, 100, 200, 100));
        EXPECT_EQ(rectOf(IDC_MAP_ICON_SPIN), moved(spin, 200, 100, 200, 100)) << "beside its field";
        // Just the left edge is compared for this control.
        EXPECT_EQ(rectOf(IDC_MAP_VOICE)[0], voice.left + 200);
        Screenshot(dialog, L"map-dialog-resized");

        ::SetWindowPos(dialog, nullptr, 0, 0, smallest.cx - 100, smallest.cy - 100, SWP_NOMOVE | SWP_NOZORDER);
        RECT now{};
        ::GetWindowRect(dialog, &now);
        // The request was for 100 pixels less in both directions, and the dialog has to hold at
        // its smallest size instead.
        EXPECT_EQ(now.right - now.left, smallest.cx);
        EXPECT_EQ(now.bottom - now.top, smallest.cy);
        // Back at its first size, the layout matches the first rectangles exactly, so growing and
        // shrinking leaves no rounding drift behind.
        EXPECT_EQ(rectOf(IDC_MAP_POINTS), moved(list, 0, 0, 0, 0));

        ::ShowWindow(dialog, SW_MAXIMIZE);
        EXPECT_TRUE(WaitFor([&] { return ::IsZoomed(dialog) != FALSE; }));
        RECT client{};
        ::GetClientRect(dialog, &client);
        EXPECT_GT(client.right, smallest.cx);
        // The maximised size depends on the screen, so the expected edge is derived from the
        // growth of the client area. If that went from 600 to 1000, an edge at 580 would have to
        // be at 980.
        EXPECT_EQ(ClientRectOf(IDOK).right, convert.right + client.right - baseClient.right);
        EXPECT_EQ(ClientRectOf(IDOK).bottom, convert.bottom + client.bottom - baseClient.bottom);
        Screenshot(dialog, L"map-dialog-maximised");
        ::ShowWindow(dialog, SW_RESTORE);
    });
}

TEST_F(MapDialogWindowTest, AFieldThatTellsItsChangesTellsEachTypedCharacterAndReadsAsTyped)
{
    Fill();
    CSpinButtonCtrl spin;
    spin.Attach(*window, IDC_MAP_ICON_SPIN);
    spin.SetBuddy(IDC_MAP_ICON_NUMBER);
    // The upper limit of 180 is what makes the 200 typed below an out-of-range number.
    spin.SetRange(1, 180);
    spin.SetPos(12);
    window->SetControlText(IDC_MAP_OUTPUT_PATH, "C:\\x.PNT");
    RunWith([&] {
        EXPECT_TRUE(PressUntil({static_cast<WORD>(CWindowProgram::kAlt | 'K')},
                               [&] { return FocusedControl(dialog) == IDC_MAP_ICON_NUMBER; }));
        events.Forget();
        // Reaching an edit field by its mnemonic selects its contents, so the typed digits replace
        // the 12 instead of being added to it.
        TypeText(dialog, L"200");
        EXPECT_TRUE(WaitFor([&] { return events.Commands().size() == 3; }));
        EXPECT_EQ(events.Commands(), (std::vector<int>{IDC_MAP_ICON_NUMBER, IDC_MAP_ICON_NUMBER, IDC_MAP_ICON_NUMBER}));
    });
    // RunModal has returned, but the window lives as long as `made`, so its controls can still be
    // read.
    EXPECT_EQ(window->GetControlText(IDC_MAP_ICON_NUMBER), "200");
    // The buddy's number is read as typed, without limiting it to the range of 1 to 180.
    EXPECT_EQ(spin.GetBuddyNumber(), 200);
    bool error = false;
    EXPECT_EQ(spin.GetPos(&error), 12) << "the spin's own reading keeps its last position";
    EXPECT_TRUE(error);
    events.Forget();
    // Neither a new spin position nor a text set from code may be reported as typing, or a handler
    // that writes the field would set itself off.
    spin.SetPos(5);
    window->SetControlText(IDC_MAP_ICON_NUMBER, "7");
    EXPECT_TRUE(events.Commands().empty()) << "the dialog's own texts tell nothing";
}

TEST_F(MapDialogWindowTest, AQuestionBoxHasTheSystemsYesAndNoAndEscIsNo)
{
    struct Case {
        MessageButtons buttons;
        WORD key;
        int answer;
        // The ids of the two buttons whose captions are read, in the order of the expected text.
        int first, second;
    };
    // The system's Yes/No box has no Cancel button and ignores Esc, so the second case checks the
    // answer that has to be provided for it.
    const Case cases[] = {
        {MessageButtons::YesNo, VK_RETURN, IDYES, IDYES, IDNO},
        {MessageButtons::YesNo, VK_ESCAPE, IDNO, IDYES, IDNO},
        {MessageButtons::OkCancel, VK_ESCAPE, IDCANCEL, IDOK, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::wstring texts;
        // AskMessageBox blocks until the box is answered, so a second thread has to find the box
        // and press the key.
        std::thread user([&] {
            HWND box = nullptr;
            ASSERT_TRUE(WaitFor([&] {
                box = ::FindWindowW(L"#32770", L"Tavrik");
                return box != nullptr && ::IsWindowVisible(box);
            }));
            // The captions are read before the key is pressed, since the box is gone afterwards.
            texts = ControlText(box, c.first) + L"|" + ControlText(box, c.second);
            // One case expects IDYES, so one picture is taken.
            if (c.answer == IDYES) Screenshot(box, L"map-question-box");
            PressKeys(box, {c.key});
        });
        EXPECT_EQ(backend.AskMessageBox(window, "地点を破棄しますか?", "Tavrik", MessageIcon::Warning, c.buttons), c.answer);
        // `texts` is written by the other thread and may be read only after this join.
        user.join();
        EXPECT_EQ(win32::WideToUtf8(texts), c.buttons == MessageButtons::YesNo ? "はい(&Y)|いいえ(&N)" : "OK|キャンセル");
    }
}

TEST_F(MapDialogWindowTest, TheSaveDialogOpensWithTheGivenNameAndAddsTheDefaultExtensionInItsOwnLetters)
{
    const fs::path folder = fs::temp_directory_path() / L"tavrik-save-dialog";
    fs::create_directories(folder);
    FileDialogOptions options;
    options.openMode = false;
    options.title = "出力 ファイル指定";
    // Pairs of a description and a pattern separated by bars, with a double bar at the end.
    options.filter = "出力 ファイル (*.PNT)|*.PNT|すべてのファイル (*.*)|*.*||";
    options.defaultExtension = "PNT";
    options.initialFolder = win32::WideToUtf8(folder.wstring());
    options.initialFileName = "京都.PNT";
    options.overwritePrompt = true;
    options.pathMustExist = true;
    // What is typed and what must come back. With null the offered name is accepted as it stands,
    // "out" gains the default extension, and "out.pnt" has its extension rewritten as "PNT".
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {{nullptr, L"京都.PNT"}, {L"out", L"out.PNT"}, {L"out.pnt", L"out.PNT"}};
    for (const auto& [typed, saved] : cases) {
        std::wstring shown;
        std::thread user([&] {
            HWND box = nullptr;
            ASSERT_TRUE(WaitFor([&] {
                box = ::FindWindowW(nullptr, L"出力 ファイル指定");
                return box != nullptr && ::IsWindowVisible(box);
            }));
            // The name field: an edit of its own, or that of a combo box.
            ASSERT_TRUE(WaitFor([&] {
                shown = ControlText(box, edt1);
                if (shown.empty()) shown = ControlText(box, cmb13);
                // The dialog can be visible before its name field is filled, so the wait goes on
                // until there is text. It is captured here, before typing replaces it.
                return !shown.empty();
            }));
            if (typed != nullptr) TypeText(box, typed);
            PressKeys(box, {VK_RETURN});
        });
        // Blocks until the other thread has pressed Enter.
        const std::optional<std::string> chosen = win32::RunWin32FileDialog(dialog, options);
        user.join();
        EXPECT_EQ(shown, L"京都.PNT");
        // Compared with case, which is what tells "out.PNT" from "out.pnt".
        EXPECT_EQ(chosen, std::optional<std::string>(win32::WideToUtf8((folder / saved).wstring())));
    }
    // A failed clean-up of the temporary folder does not fail the test.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

TEST(ChosenFilesTest, SplitsAFolderAndNamesOrTakesOnePath)
{
    using win32::SplitChosenFiles;
    // The explicit length keeps the embedded zeros, where a plain literal would end at the first
    // one. Here 16 characters, two written zeros and the literal's own terminator make 19. A
    // single string is taken as a complete path.
    EXPECT_EQ(SplitChosenFiles(std::wstring(L"C:\\maps\\trip.kml\0\0", 19)), (std::vector<std::string>{"C:\\maps\\trip.kml"}));
    // When more strings follow, the first is the folder and is joined with a backslash to each
    // name after it.
    EXPECT_EQ(SplitChosenFiles(std::wstring(L"C:\\maps\0a.gpx\0b.csv\0\0", 22)),
              (std::vector<std::string>{"C:\\maps\\a.gpx", "C:\\maps\\b.csv"}));
    // A drive's root already ends with a backslash, so no second one is put in.
    EXPECT_EQ(SplitChosenFiles(std::wstring(L"C:\\\0a.gpx\0\0", 11)), (std::vector<std::string>{"C:\\a.gpx"}));
    // A buffer that starts with a zero holds no path, and the result is an empty list instead of
    // one empty name.
    EXPECT_TRUE(SplitChosenFiles(std::wstring(L"\0\0", 2)).empty());
}

} // namespace
} // namespace tavrik::testing

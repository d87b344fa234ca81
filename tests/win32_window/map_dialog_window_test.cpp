// The map dialog's template built by the Win32 dialog manager in this process, with the real
// list box, list view, radio button and check box classes, and worked with the keyboard.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "core/points/voice_table.h"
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

// Esc ends the dialog; every command is kept for the test's other thread to read.
class CRecordingEvents : public IWindowEvents {
public:
    void OnCommand(int id) override
    {
        {
            std::lock_guard lock(mutex);
            commands.push_back(id);
        }
        if (id == IDCANCEL && window != nullptr) window->EndModal(IDCANCEL);
    }
    void OnSysCommand(unsigned /*id*/) override {}
    void OnDropFiles(const std::vector<std::string>& /*paths*/) override {}

    bool Received(int id) const
    {
        std::lock_guard lock(mutex);
        return std::find(commands.begin(), commands.end(), id) != commands.end();
    }
    void Forget()
    {
        std::lock_guard lock(mutex);
        commands.clear();
    }

    IWindow* window = nullptr;

private:
    mutable std::mutex mutex;
    std::vector<int> commands;
};

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

std::wstring ReportText(HWND list, int row, int column)
{
    wchar_t text[256] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 256;
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// Where the screenshots are kept: window-screenshots/ of the build folder.
std::wstring ScreenshotPath(const std::wstring& name)
{
    const fs::path folder = fs::path(ProgramFolder()).parent_path().parent_path() / L"window-screenshots";
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return (folder / name).wstring();
}

class MapDialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        made = backend.CreateDialogWindow(MapDialogTemplate(), events, nullptr);
        ASSERT_NE(made, nullptr);
        window = static_cast<win32::CWin32DialogWindow*>(made.get());
        events.window = window;
        dialog = window->Handle();
    }

    HWND Item(int id) const { return ::GetDlgItem(dialog, id); }

    // Fills the dialog as the conversion would: two inputs, three points, the voices.
    void Fill()
    {
        window->AddRow(IDC_MAP_INPUT_LIST, {"C:\\旅行\\京都.kml"});
        window->AddRow(IDC_MAP_INPUT_LIST, {"C:\\旅行\\寺.csv"});
        window->AddRow(IDC_MAP_POINTS, {"1", "清水寺", "34.994856", "135.785046", "1", "なし", "", ""});
        window->AddRow(IDC_MAP_POINTS, {"2", "金閣寺〓", "35.039370", "135.729243", "12", "ﾎﾟｰﾝ", "2024-05-03 10:00", "〓"});
        window->AddRow(IDC_MAP_POINTS, {"3", "伏見稲荷大社 本殿", "34.967140", "135.772672", "1", "なし", "", "切"});
        window->SetControlText(IDC_MAP_SUMMARY, "3 / 250 地点　注意 2");
        for (const VoiceRow& voice : VoiceTable()) window->AddListItem(IDC_MAP_VOICE, std::string(voice.text));
        window->SetCurSel(IDC_MAP_VOICE, 0);
        window->SetUpDownBuddy(IDC_MAP_ICON_SPIN, IDC_MAP_ICON_NUMBER);
        window->SetUpDownRange(IDC_MAP_ICON_SPIN, 1, 180);
        window->SetUpDownPos(IDC_MAP_ICON_SPIN, 1);
        window->SetControlText(IDC_MAP_OUTPUT_PATH, "C:\\旅行\\京都.PNT");
        window->SetSelectedRow(IDC_MAP_POINTS, 1);
    }

    // Runs the modal loop here while `user` works the window from another thread; `user` ends
    // by pressing Esc.
    void RunWith(const std::function<void()>& user)
    {
        std::thread worker([&] {
            ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(dialog) != FALSE; }));
            // Keys reach the dialog once it is active and a control of it has the focus: on a
            // loaded machine Wine shows the window well before that.
            ASSERT_TRUE(WaitFor([&] { return FocusedControl(dialog) != 0; }));
            user();
            PressKeys(dialog, {VK_ESCAPE});
        });
        EXPECT_EQ(window->RunModal(), IDCANCEL);
        worker.join();
    }

    // Presses `keys` until `reached` holds, three times at most: for a first key of a script,
    // which a window that has only just become active may still drop under load. Only for keys
    // whose second press changes nothing once the first has arrived.
    bool PressUntil(std::initializer_list<WORD> keys, const std::function<bool()>& reached)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            PressKeys(dialog, keys);
            if (WaitFor(reached, std::chrono::seconds(5))) return true;
        }
        return false;
    }

    win32::CWin32WindowBackend backend;
    CRecordingEvents events;
    std::unique_ptr<IWindow> made;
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
        // The lists draw their border and scroll bar themselves and drop those bits.
        {ControlKind::ListBox, L"ListBox", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT},
        {ControlKind::ReportList, L"SysListView32", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS},
        {ControlKind::RadioButton, L"Button", BS_AUTORADIOBUTTON},
        {ControlKind::CheckBox, L"Button", BS_AUTOCHECKBOX},
    };
    int seen = 0;
    for (const ControlTemplate& control : MapDialogTemplate().controls) {
        if (control.id == -1) continue;
        HWND item = Item(control.id);
        ASSERT_NE(item, nullptr) << control.id;
        SCOPED_TRACE(::testing::Message() << "control " << control.id);
        for (const Expected& expected : kinds) {
            if (expected.kind != control.kind) continue;
            ++seen;
            EXPECT_EQ(ClassOf(item), expected.className);
            const LONG style = ::GetWindowLongW(item, GWL_STYLE);
            if (control.kind == ControlKind::RadioButton || control.kind == ControlKind::CheckBox)
                EXPECT_EQ(style & BS_TYPEMASK, expected.styleBits);
            else
                EXPECT_EQ(style & expected.styleBits, expected.styleBits);
            EXPECT_EQ((style & WS_TABSTOP) != 0, control.style.tabStop);
            EXPECT_EQ((style & WS_GROUP) != 0, control.style.group);
        }
        if (control.kind == ControlKind::ComboBox || control.kind == ControlKind::UpDown) continue;
        // The dialog manager maps the origin and the size each on its own.
        RECT origin{control.rect.x, control.rect.y, 0, 0};
        RECT size{0, 0, control.rect.width, control.rect.height};
        ::MapDialogRect(dialog, &origin);
        ::MapDialogRect(dialog, &size);
        const RECT expected{origin.left, origin.top, origin.left + size.right, origin.top + size.bottom};
        RECT actual{};
        ::GetWindowRect(item, &actual);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, expected.left);
        EXPECT_EQ(actual.top, expected.top);
        EXPECT_EQ(actual.right, expected.right);
        EXPECT_EQ(actual.bottom, expected.bottom);
    }
    EXPECT_EQ(seen, 7); // a list box, a report list, two radio buttons, three check boxes

    HWND points = Item(IDC_MAP_POINTS);
    EXPECT_TRUE(::SendMessageW(points, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
    const ControlTemplate* report = MapDialogTemplate().FindControl(IDC_MAP_POINTS);
    HWND header = reinterpret_cast<HWND>(::SendMessageW(points, LVM_GETHEADER, 0, 0));
    ASSERT_EQ(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(report->columns.size()));
    for (std::size_t i = 0; i < report->columns.size(); ++i) {
        wchar_t title[64] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = title;
        column.cchTextMax = 64;
        ::SendMessageW(points, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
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
        const auto textOf = [&](int row) {
            return id == IDC_MAP_POINTS ? ReportText(list, row, 0) : ListBoxText(list, row);
        };
        EXPECT_EQ(window->AddRow(id, {"b", "2"}), 0);
        EXPECT_EQ(window->AddRow(id, {"d", "4"}), 1);
        EXPECT_EQ(window->InsertRow(id, 0, {"a", "1"}), 0);
        EXPECT_EQ(window->InsertRow(id, 2, {"c", "3"}), 2);
        EXPECT_EQ(window->InsertRow(id, 99, {"e", "5"}), 4);
        ASSERT_EQ(window->GetRowCount(id), 5);
        EXPECT_EQ(textOf(0) + textOf(1) + textOf(2) + textOf(3) + textOf(4), L"abcde");
        if (id == IDC_MAP_POINTS) {
            EXPECT_EQ(ReportText(list, 2, 1), L"3");
        }
        EXPECT_EQ(window->GetSelectedRow(id), -1) << "a new row is not selected";

        window->SetSelectedRow(id, 3);
        EXPECT_EQ(window->GetSelectedRow(id), 3);
        window->SetSelectedRow(id, 1);
        EXPECT_EQ(window->GetSelectedRow(id), 1) << "one row at most";
        window->DeleteRow(id, 0);
        EXPECT_EQ(window->GetRowCount(id), 4);
        EXPECT_EQ(textOf(0), L"b");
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
    window->SetCheck(IDC_MAP_SKIP_OUTSIDE, true);
    window->SetCheck(IDC_MAP_DATUM_TOKYO, true);
    window->SetCheck(IDC_MAP_DATUM_WGS84, true);
    EXPECT_FALSE(window->GetCheck(IDC_MAP_DATUM_TOKYO));
    EXPECT_TRUE(window->GetCheck(IDC_MAP_DATUM_WGS84));
    EXPECT_TRUE(window->GetCheck(IDC_MAP_SKIP_OUTSIDE));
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
        PressKeys(dialog, {static_cast<WORD>(kAlt | 'I')});
        EXPECT_TRUE(WaitFor([&] { return FocusedControl(dialog) == IDC_MAP_INPUT_LIST; }));
        PressKeys(dialog, {VK_DOWN});
        EXPECT_TRUE(WaitFor([&] { return window->GetSelectedRow(IDC_MAP_INPUT_LIST) == 0; }));

        // A radio button's mnemonic checks it; an arrow key checks the other of the group.
        PressKeys(dialog, {static_cast<WORD>(kAlt | 'T')});
        EXPECT_TRUE(WaitFor([&] { return window->GetCheck(IDC_MAP_DATUM_TOKYO); }));
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_DATUM_TOKYO); }));
        PressKeys(dialog, {VK_DOWN});
        EXPECT_TRUE(WaitFor([&] { return window->GetCheck(IDC_MAP_DATUM_WGS84); }));
        EXPECT_FALSE(window->GetCheck(IDC_MAP_DATUM_TOKYO));
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_DATUM_WGS84); }));

        // A check box's mnemonic toggles it, and Space toggles it back.
        PressKeys(dialog, {static_cast<WORD>(kAlt | 'S')});
        EXPECT_TRUE(WaitFor([&] { return window->GetCheck(IDC_MAP_SKIP_OUTSIDE); }));
        events.Forget();
        PressKeys(dialog, {VK_SPACE});
        EXPECT_TRUE(WaitFor([&] { return !window->GetCheck(IDC_MAP_SKIP_OUTSIDE); }));
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_SKIP_OUTSIDE); }));

        // The voice list tells of a row chosen with the arrow keys.
        PressKeys(dialog, {static_cast<WORD>(kAlt | 'V')});
        EXPECT_TRUE(WaitFor([&] { return FocusedControl(dialog) == IDC_MAP_VOICE; }));
        PressKeys(dialog, {VK_DOWN});
        EXPECT_TRUE(WaitFor([&] { return events.Received(IDC_MAP_VOICE); }));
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
    const std::wstring name = L"map-dialog-" + std::to_wstring((dpi + 48) / 96) + L"x.png";
    RunWith([&] {
        EXPECT_TRUE(PressUntil({static_cast<WORD>(CWindowProgram::kAlt | 'P')},
                               [&] { return FocusedControl(dialog) == IDC_MAP_POINTS; }));
        EXPECT_TRUE(SaveScreenshot(dialog, ScreenshotPath(name)));
        std::cout << "screenshot at " << dpi << " dpi: " << win32::WideToUtf8(ScreenshotPath(name)) << '\n';
    });
}

TEST(ChosenFilesTest, SplitsAFolderAndNamesOrTakesOnePath)
{
    using win32::SplitChosenFiles;
    EXPECT_EQ(SplitChosenFiles(std::wstring(L"C:\\maps\\trip.kml\0\0", 19)), (std::vector<std::string>{"C:\\maps\\trip.kml"}));
    EXPECT_EQ(SplitChosenFiles(std::wstring(L"C:\\maps\0a.gpx\0b.csv\0\0", 22)),
              (std::vector<std::string>{"C:\\maps\\a.gpx", "C:\\maps\\b.csv"}));
    EXPECT_EQ(SplitChosenFiles(std::wstring(L"C:\\\0a.gpx\0\0", 11)), (std::vector<std::string>{"C:\\a.gpx"}));
    EXPECT_TRUE(SplitChosenFiles(std::wstring(L"\0\0", 2)).empty());
}

} // namespace
} // namespace tavrik::testing

// The real tavrik.exe on the Win32 user interface, worked with the keyboard as a user works it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/formats/pnt/point_data_file.h"
#include "core/points/voice_table.h"
#include "platform/win32/wide_text.h"
#include "res/resource_ids.h"
#include "tests/support/map_file_texts.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/win32_window/window_program.h"

namespace tavrik::testing {
namespace {

namespace fs = std::filesystem;

// Texts of the program, as the user sees them.
const std::wstring kMainTitle = L"tavrik";
// The application's name: the caption of the reader's and writer's boxes.
const std::wstring kApplicationName = L"tavrik";
const std::wstring kAboutTitle = L"Tavrikのﾊﾞｰｼﾞｮﾝ情報";
const std::wstring kDoneCaption = L"終了";
const std::wstring kReadFailedCaption = L"ERROR";
const std::wstring kWrongDropCaption = L"Error";

// Control ids of the main dialog.
constexpr int kInputField = 1000;
// These ids and the bare numbers 1007 and 1022 further down have to match the program's dialog,
// since the tests reach the controls by id.
constexpr int kOutputField = 1001;
constexpr int kIconField = 1010;

// The main dialog's styles and extended styles as its template gives them.
constexpr LONG kMainStyle = static_cast<LONG>(0x90CA00C0);
constexpr LONG kMainExtendedStyle = 0x00060210;

// The test's own temporary folder, its paths written as Windows writes them.
class CTestFolder {
public:
    // Gives backslashes throughout, also where the system's temporary path or the join brought in
    // another separator. The tests compare these strings with the text of the fields character by
    // character.
    std::wstring File(const std::wstring& name) const { return (Root() / name).make_preferred().wstring(); }
    std::wstring Path() const { return Root().make_preferred().wstring(); }

private:
    fs::path Root() const { return fs::path(win32::Utf8ToWide(dir.Path())); }

    // Owns the folder on disk; it is deleted with its content when the fixture is destroyed.
    CTempDir dir;
};

// WriteFileBytes() takes its path as UTF-8, so the wide path is converted here. A failed write
// throws, which ends the test.
void WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    WriteFileBytes(win32::WideToUtf8(path), bytes);
}

// Throws when the file is missing, so reading the output is also the check that it was written.
std::vector<std::uint8_t> ReadBytes(const std::wstring& path) { return ReadFileBytes(win32::WideToUtf8(path)); }

// Where the screenshots are kept: a folder beside the test programs' folder. On a screen of
// other than 96 dpi the name gains the scale ("-2x" at 192 dpi), so that each scale keeps its own.
std::wstring ScreenshotPath(const std::wstring& name)
{
    const fs::path folder = fs::path(ProgramFolder()).parent_path().parent_path() / L"window-screenshots";
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    HDC screen = ::GetDC(nullptr);
    // A null window stands for the screen, whose vertical dpi gives the scale.
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    fs::path file = name;
    // Adding 48 before the division rounds to the nearest whole scale: 192 dpi gives 240 / 96 = 2,
    // and 144 dpi gives 192 / 96 = 2 as well, while 120 dpi gives 168 / 96 = 1.
    if (dpi != 96) file = file.stem().wstring() + L"-" + std::to_wstring((dpi + 48) / 96) + L"x" + file.extension().wstring();
    return (folder / file).wstring();
}

// The row is the position in the program's own table, so the test can count key presses without
// fixed numbers. A text that is not in the table gives -1.
int VoiceRowOf(std::string_view text)
{
    const auto table = VoiceTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].text == text) return static_cast<int>(i);
    return -1;
}

// Checks a converted file: `points` records with this icon and voice, the rest empty.
void ExpectPointData(const std::vector<std::uint8_t>& file, int points, int icon, std::uint16_t voice)
{
    // Has to be fatal: the loop below indexes into the file by record and would read past the end
    // of a shorter one.
    ASSERT_EQ(file.size(), kPntFileSize);
    // Runs one record past the used ones, to see that writing stopped there. With 3 points,
    // records 0 to 2 must carry the values and record 3 must be zero; points therefore has to stay
    // below the number of records in the file.
    for (int i = 0; i <= points; ++i) {
        const std::uint8_t* record = file.data() + kPntHeaderSize + static_cast<std::size_t>(i) * kPntRecordSize;
        const bool used = i < points;
        EXPECT_EQ(record[kPntIconOffset], used ? icon : 0) << "record " << i;
        // The voice code is stored with its high byte first: 0x1234 would be 0x12 and then 0x34.
        EXPECT_EQ(record[kPntVoiceOffset], used ? voice >> 8 : 0) << "record " << i;
        EXPECT_EQ(record[kPntVoiceOffset + 1], used ? (voice & 0xFF) : 0) << "record " << i;
    }
}

class ConverterWindowTest : public ::testing::Test {
protected:
    // A memory point file of three points in the test's folder (or a folder in it); its path.
    std::wstring MakeInput(const std::wstring& name)
    {
        const std::wstring path = folder.File(name);
        // The name may contain subfolders, which have to exist before the file can be written.
        fs::create_directories(fs::path(path).parent_path());
        WriteBytes(path, MakeMemImage(MakeNumberedPoints(3)));
        return path;
    }

    // Starts the program and waits for its main window.
    HWND Start(const std::wstring& commandLine)
    {
        // The new program is started before the assignment destroys the previous object, so a test
        // that calls this more than once has to see the earlier program end first.
        program = std::make_unique<CWindowProgram>(commandLine, folder.Path());
        EXPECT_TRUE(program->Started());
        HWND window = program->WaitForWindow(kMainTitle);
        // Not an ASSERT, since that cannot be used in a function that returns a value. Callers get
        // null and have to assert on it themselves.
        EXPECT_NE(window, nullptr) << "no main window";
        return window;
    }

    // The message box with this caption (a window other than `owner`), checked to be owned by
    // `owner`; presses `key` on it (Enter: its default button) once its text has been read (and
    // its picture saved under `screenshot`, when named).
    std::wstring AnswerBox(const std::wstring& caption, HWND owner, const std::wstring& screenshot = {}, WORD key = VK_RETURN)
    {
        HWND box = program->WaitForWindow(caption, owner);
        if (box == nullptr) {
            ADD_FAILURE() << "no box captioned " << win32::WideToUtf8(caption);
            return {};
        }
        EXPECT_EQ(::GetWindow(box, GW_OWNER), owner) << "box owned by another window";
        const std::wstring text = MessageBoxText(box);
        if (!screenshot.empty()) {
            EXPECT_TRUE(SaveScreenshot(box, ScreenshotPath(screenshot)));
        }
        program->Press(box, {key});
        EXPECT_TRUE(program->WaitUntilGone(caption, owner));
        return text;
    }

    // Declared before program, so it is destroyed after it: the program object goes first, then
    // the folder it worked in.
    CTestFolder folder;
    std::unique_ptr<CWindowProgram> program;
};

TEST_F(ConverterWindowTest, StartedWithAPathConvertsOnEnterAndEndsAfterTheDoneBox)
{
    // Japanese, and a character that code page 932 lacks (U+20BB7).
    const std::wstring input = MakeInput(L"データ\\表\U00020BB7.mem");
    // The derived output keeps folder and stem and takes the extension .PNT. In code page 932 the
    // second byte of 表 is 0x5C, the backslash, so a path handled as narrow text could break at
    // that point.
    const std::wstring output = folder.File(L"データ\\表\U00020BB7.PNT");
    HWND window = Start(L"\"" + input + L"\"");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ControlText(window, kInputField), input);
    EXPECT_EQ(ControlText(window, kOutputField), output);
    EXPECT_EQ(ControlText(window, kIconField), L"1");
    EXPECT_EQ(FocusedControl(window), kInputField);
    // Masked with the expected bits, so styles that the system adds at run time do not matter, but
    // none from the template may be missing.
    EXPECT_EQ(::GetWindowLongW(window, GWL_STYLE) & kMainStyle, kMainStyle);
    EXPECT_EQ(::GetWindowLongW(window, GWL_EXSTYLE) & kMainExtendedStyle, kMainExtendedStyle);
    EXPECT_TRUE(SaveScreenshot(window, ScreenshotPath(L"main-window.png")));

    program->Press(window, {VK_RETURN});
    EXPECT_EQ(AnswerBox(kDoneCaption, window), L"変換が終了しました。\nOKボタンを押して下さい。");

    // Waited for before the output is read, so that the file is complete and closed.
    EXPECT_EQ(program->WaitForExit(), 0);
    ExpectPointData(ReadBytes(output), 3, 1, kPntDefaultVoiceCode);
}

TEST_F(ConverterWindowTest, MissingInputShowsTheReadersBoxThenTheErrorBoxAndTheWindowStays)
{
    // Never created; the path just has to be well formed enough for the program to accept it from
    // the command line.
    const std::wstring input = folder.File(L"none.mem");
    HWND window = Start(L"\"" + input + L"\"");
    ASSERT_NE(window, nullptr);

    program->Press(window, {VK_RETURN});
    // Two boxes come one after the other, and the second does not appear until the first is
    // answered, so this order is part of the check.
    EXPECT_EQ(AnswerBox(kApplicationName, window), L"ファイルが見つかりませんでした。");
    EXPECT_EQ(AnswerBox(kReadFailedCaption, window, L"error-box.png"),
              L"ファイル " + input + L" の読み込みに失敗しました");

    EXPECT_TRUE(program->Running());
    // A modal box disables its owner; the window has to be usable again after the second one is
    // closed.
    EXPECT_TRUE(::IsWindowEnabled(window));
    EXPECT_EQ(ControlText(window, kInputField), input);
    EXPECT_FALSE(fs::exists(folder.File(L"none.PNT")));

    program->Press(window, {VK_ESCAPE});
    EXPECT_EQ(program->WaitForExit(), 0);
}

TEST_F(ConverterWindowTest, WrongOutputExtensionIsReplacedByTheDerivedPathAndTheNextEnterConverts)
{
    const std::wstring input = MakeInput(L"trip.mem");
    HWND window = Start(L"\"" + input + L"\"");
    ASSERT_NE(window, nullptr);

    // Tab into the output field selects its text; typing replaces it.
    program->Press(window, {VK_TAB});
    program->Type(window, folder.File(L"other.txt"));
    // Fatal, because text added to the old path instead of replacing it would make the rest of the
    // test meaningless.
    ASSERT_EQ(ControlText(window, kOutputField), folder.File(L"other.txt"));
    program->Press(window, {VK_RETURN});

    const std::wstring derived = folder.File(L"trip.PNT");
    // Polled, since the program handles the Enter in its own time. This first Enter corrects the
    // path and converts nothing.
    EXPECT_TRUE(WaitFor([&] { return ControlText(window, kOutputField) == derived; }));
    EXPECT_EQ(FocusedControl(window), kOutputField);
    // With no pointers passed, the answer is packed into the return value, start in the low word
    // and end in the high word. That also works across processes, for texts below 65536
    // characters.
    const auto selection = static_cast<DWORD>(::SendMessageW(::GetDlgItem(window, kOutputField), EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), 0);
    // From 0 to the length, so the whole corrected path is selected and the next typing would
    // replace it.
    EXPECT_EQ(HIWORD(selection), derived.size());
    EXPECT_FALSE(fs::exists(folder.File(L"other.txt")));
    // Neither the refused name nor the derived one may be written before the user has confirmed
    // with a second Enter.
    EXPECT_FALSE(fs::exists(derived));

    program->Press(window, {VK_RETURN});
    AnswerBox(kDoneCaption, window);
    EXPECT_EQ(program->WaitForExit(), 0);
    EXPECT_EQ(ReadBytes(derived).size(), kPntFileSize);
}

TEST_F(ConverterWindowTest, IconTwelveAndTheSirenChosenWithTheKeyboardReachTheFile)
{
    const std::wstring input = MakeInput(L"icons.mem");
    HWND window = Start(L"\"" + input + L"\"");
    ASSERT_NE(window, nullptr);

    // Tab order: input, output, 変換, ｷｬﾝｾﾙ, 参照, 参照, icon number, voice box.
    program->Press(window, {VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB});
    // Guards the count of six Tabs: a control added to the dialog ahead of this one would send the
    // typing below somewhere else.
    ASSERT_EQ(FocusedControl(window), kIconField);
    // The Tab selected the "1" already in the field, so typing gives 12 and not 112.
    program->Type(window, L"12");
    program->Press(window, {VK_TAB});
    const int siren = VoiceRowOf("サイレン");
    // One Down for each row between the default and the siren. A name missing from the table gives
    // row -1, the loop does not run, and the next check fails.
    for (int row = kDefaultVoiceRow; row < siren; ++row) program->Press(window, {VK_DOWN});
    // 1022 is the voice box. Enter must wait for this text, or the conversion could start with an
    // earlier row.
    EXPECT_TRUE(WaitFor([&] { return WindowTextOf(::GetDlgItem(window, 1022)) == L"サイレン"; }));
    program->Press(window, {VK_RETURN});

    AnswerBox(kDoneCaption, window);
    EXPECT_EQ(program->WaitForExit(), 0);
    // The voice is looked up by the same row that the keys selected, which links the list on the
    // screen to the code in the file.
    ExpectPointData(ReadBytes(folder.File(L"icons.PNT")), 3, 12, VoiceCodeAt(siren));
}

TEST_F(ConverterWindowTest, UpArrowInTheIconFieldStepsTheNumberAndStopsAtTheTop)
{
    HWND window = Start(L"");
    ASSERT_NE(window, nullptr);
    program->Press(window, {VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB});
    ASSERT_EQ(FocusedControl(window), kIconField);
    // From the initial 1, two steps lead to 3.
    program->Press(window, {VK_UP, VK_UP});
    EXPECT_TRUE(WaitFor([&] { return ControlText(window, kIconField) == L"3"; }));
    // Leaving the field and coming back selects its text, which the typed number replaces.
    program->Press(window, {static_cast<WORD>(CWindowProgram::kShift | VK_TAB), VK_TAB});
    program->Type(window, L"179");
    // 179 and two steps would be 181; the second step has no effect because the number stops at
    // 180.
    program->Press(window, {VK_UP, VK_UP});
    EXPECT_TRUE(WaitFor([&] { return ControlText(window, kIconField) == L"180"; }))
        << win32::WideToUtf8(ControlText(window, kIconField));
}

TEST_F(ConverterWindowTest, AboutBoxOpensFromTheHelpMenuAndFromTheSystemMenuAndAltF4EndsTheProgram)
{
    const std::wstring input = folder.File(L"kept.mem");
    HWND window = Start(L"\"" + input + L"\"");
    ASSERT_NE(window, nullptr);

    // F10 opens the menu bar on "ファイル", Right moves to "ヘルプ", Down opens its pop-up on "バーション".
    program->Press(window, {VK_F10, VK_RIGHT, VK_DOWN, VK_RETURN});
    HWND about = program->WaitForWindow(kAboutTitle);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(::GetWindow(about, GW_OWNER), window);
    // The box is modal, so the main window takes no input while it is open.
    EXPECT_FALSE(::IsWindowEnabled(window));
    RECT mainRect{}, aboutRect{};
    ::GetWindowRect(window, &mainRect);
    ::GetWindowRect(about, &aboutRect);
    // left + right is twice the centre, which avoids halves. A tolerance of 2 therefore allows the
    // centres to be one pixel apart: edges 100 and 500 against 200 and 401 give 600 and 601.
    EXPECT_NEAR(aboutRect.left + aboutRect.right, mainRect.left + mainRect.right, 2) << "not centred over the window";
    EXPECT_NEAR(aboutRect.top + aboutRect.bottom, mainRect.top + mainRect.bottom, 2) << "not centred over the window";
    EXPECT_TRUE(SaveScreenshot(about, ScreenshotPath(L"about-box.png")));
    program->Press(about, {VK_RETURN});
    // Has to be gone before the system menu is tried, because the second box has the same title
    // and the search would find the first.
    ASSERT_TRUE(program->WaitUntilGone(kAboutTitle));

    // Alt+Space opens the system menu; its last item, below a separator, is the About item.
    program->Press(window, {static_cast<WORD>(CWindowProgram::kAlt | VK_SPACE)});
    HWND menu = nullptr;
    // #32768 is the window class Windows gives to pop-up menus. The menu has to be visible before
    // it is captured and before keys are sent to it.
    ASSERT_TRUE(WaitFor([&] { return (menu = ::FindWindowW(L"#32768", nullptr)) != nullptr && ::IsWindowVisible(menu); }));
    EXPECT_TRUE(SaveScreenshot(menu, ScreenshotPath(L"system-menu.png")));
    // Up from the top of the menu wraps round to its last item.
    program->Press(window, {VK_UP, VK_RETURN});
    about = program->WaitForWindow(kAboutTitle);
    ASSERT_NE(about, nullptr);
    program->Press(about, {VK_ESCAPE});
    ASSERT_TRUE(program->WaitUntilGone(kAboutTitle));

    // The main window is enabled again as the box closes, which may come slightly after the box
    // has gone from the screen.
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowEnabled(window) != FALSE; }));
    EXPECT_EQ(ControlText(window, kInputField), input);
    EXPECT_EQ(ControlText(window, kOutputField), folder.File(L"kept.PNT"));
    // Alt+F4 is the close box's command; it ends the program as Esc does.
    program->Press(window, {static_cast<WORD>(CWindowProgram::kAlt | VK_F4)});
    EXPECT_EQ(program->WaitForExit(), 0);
}

TEST_F(ConverterWindowTest, BrowseButtonsOpenTheFileDialogsInTheInputFolderWithTheirDefaultExtensions)
{
    // Both files lie in the same folder: one gives the dialog its starting folder, the other is
    // the one to be picked there.
    const std::wstring input = MakeInput(L"start.mem");
    const std::wstring picked = MakeInput(L"picked.mem");
    HWND window = Start(L"\"" + input + L"\"");
    ASSERT_NE(window, nullptr);

    // The first 参照 (fifth in tab order); a name without extension gets ".mem" and is found in
    // the folder the dialog opened in, the input's.
    program->Press(window, {VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_SPACE});
    HWND open = program->WaitForWindow(L"入力 ファイル指定", window);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(::GetWindow(open, GW_OWNER), window);
    EXPECT_TRUE(SaveScreenshot(open, ScreenshotPath(L"open-dialog.png")));
    program->Type(open, L"picked");
    program->Press(open, {VK_RETURN});
    ASSERT_TRUE(program->WaitUntilGone(L"入力 ファイル指定", window));
    EXPECT_TRUE(WaitFor([&] { return ControlText(window, kInputField) == picked; }))
        << win32::WideToUtf8(ControlText(window, kInputField));
    // Picking an input derives the output anew, replacing the one that came from start.mem.
    EXPECT_EQ(ControlText(window, kOutputField), folder.File(L"picked.PNT"));
    EXPECT_EQ(FocusedControl(window), kOutputField);

    // The second 参照, reached from the output field; the default extension is added to the
    // typed name (Wine writes it in small letters).
    program->Press(window, {VK_TAB, VK_TAB, VK_TAB, VK_TAB});
    // Four Tabs from the output field pass 変換, ｷｬﾝｾﾙ and the first 参照 and stop on the second,
    // whose id is 1007.
    ASSERT_EQ(FocusedControl(window), 1007);
    program->Press(window, {VK_SPACE});
    HWND save = program->WaitForWindow(L"出力 ファイル指定", window);
    ASSERT_NE(save, nullptr);
    program->Type(save, L"chosen");
    program->Press(save, {VK_RETURN});
    ASSERT_TRUE(program->WaitUntilGone(L"出力 ファイル指定", window));
    EXPECT_TRUE(WaitFor([&] {
        const std::wstring output = ControlText(window, kOutputField);
        // Compared without regard to case, so that chosen.pnt and chosen.PNT both pass; -1 means
        // that the strings end at their terminators.
        return ::CompareStringOrdinal(output.c_str(), -1, folder.File(L"chosen.PNT").c_str(), -1, TRUE) == CSTR_EQUAL;
    })) << win32::WideToUtf8(ControlText(window, kOutputField));
    // Choosing an output must not touch the input, although choosing an input does change the
    // output.
    EXPECT_EQ(ControlText(window, kInputField), picked);

    program->Press(window, {VK_ESCAPE});
    EXPECT_EQ(program->WaitForExit(), 0);
}

TEST_F(ConverterWindowTest, StartedWithoutPathTheInputDialogOpensInTheCurrentFolder)
{
    const std::wstring picked = MakeInput(L"現在\\picked.mem");
    // Built here and not through Start(), which would make the test's main folder the current one.
    // The bare name "picked" is found just when the dialog opens in 現在, as there is no such file
    // in the folder above.
    program = std::make_unique<CWindowProgram>(L"", folder.File(L"現在"));
    HWND window = program->WaitForWindow(kMainTitle);
    ASSERT_NE(window, nullptr);
    program->Press(window, {VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_SPACE});
    HWND open = program->WaitForWindow(L"入力 ファイル指定", window);
    ASSERT_NE(open, nullptr);
    program->Type(open, L"picked");
    program->Press(open, {VK_RETURN});
    ASSERT_TRUE(program->WaitUntilGone(L"入力 ファイル指定", window));
    EXPECT_TRUE(WaitFor([&] { return ControlText(window, kInputField) == picked; }))
        << win32::WideToUtf8(ControlText(window, kInputField));
    program->Press(window, {VK_ESCAPE});
    EXPECT_EQ(program->WaitForExit(), 0);
}

// What the command line puts into the two fields.
struct CommandLineCase {
    const wchar_t* commandLine; // with {} for the test's folder
    // The texts wanted in the two fields, written with the same {} as the command line.
    const wchar_t* input;
    const wchar_t* output;
};

std::wstring InFolder(const std::wstring& text, const std::wstring& folderPath)
{
    std::wstring result = text;
    // Searches from the start after each replacement, so folderPath must not contain {} itself or
    // the loop would not end. With C:\t, "{}\a.mem,{}\b.pnt" becomes "C:\t\a.mem,C:\t\b.pnt".
    for (std::size_t at; (at = result.find(L"{}")) != std::wstring::npos;) result.replace(at, 2, folderPath);
    return result;
}

TEST_F(ConverterWindowTest, CommandLineGivesTheInputFieldItsFirstTokenAndEscEndsTheProgram)
{
    // A path without quote marks keeps its blank, a comma ends the first token, and quote marks
    // are taken off. In the comma case the output still comes from a.mem, not from the second
    // token b.pnt. None of these files exist, since just the fields are checked.
    const CommandLineCase cases[] = {
        {L"", L"", L""},
        {L"{}\\My Data\\route.mem", L"{}\\My Data\\route.mem", L"{}\\My Data\\route.PNT"},
        {L"{}\\a.mem,{}\\b.pnt", L"{}\\a.mem", L"{}\\a.PNT"},
        {L"\"{}\\データ\\表.mem\"", L"{}\\データ\\表.mem", L"{}\\データ\\表.PNT"},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(win32::WideToUtf8(c.commandLine));
        HWND window = Start(InFolder(c.commandLine, folder.Path()));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(ControlText(window, kInputField), InFolder(c.input, folder.Path()));
        EXPECT_EQ(ControlText(window, kOutputField), InFolder(c.output, folder.Path()));
        EXPECT_EQ(FocusedControl(window), kInputField);
        program->Press(window, {VK_ESCAPE});
        // Each round ends its program before the next starts, so the search for the main window
        // cannot find the one from the round before.
        EXPECT_EQ(program->WaitForExit(), 0);
    }
}

TEST_F(ConverterWindowTest, DroppedMemFileFillsBothFieldsAndConverts)
{
    // The mixed-case extension shows that .mem is recognised whatever its case.
    const std::wstring input = MakeInput(L"Dropped.Mem");
    HWND window = Start(L"");
    ASSERT_NE(window, nullptr);

    // The last of the dropped files is the one that counts. first.txt is not even on disk and does
    // no harm in front of it.
    ASSERT_TRUE(PostDrop(window, {folder.File(L"first.txt"), input}));
    EXPECT_TRUE(WaitFor([&] { return ControlText(window, kInputField) == input; }));
    EXPECT_EQ(ControlText(window, kOutputField), folder.File(L"Dropped.PNT"));

    program->Press(window, {VK_RETURN});
    AnswerBox(kDoneCaption, window);
    EXPECT_EQ(program->WaitForExit(), 0);
    EXPECT_EQ(ReadBytes(folder.File(L"Dropped.PNT")).size(), kPntFileSize);
}

TEST_F(ConverterWindowTest, DropEndingWithAnotherTypeIsRefusedWithTheErrorBox)
{
    const std::wstring input = MakeInput(L"a.mem");
    HWND window = Start(L"\"" + input + L"\"");
    ASSERT_NE(window, nullptr);

    // The reverse order of the test above: a good .mem file comes first, but the last one has the
    // wrong type, so the whole drop is refused.
    ASSERT_TRUE(PostDrop(window, {input, folder.File(L"b.txt")}));
    EXPECT_EQ(AnswerBox(kWrongDropCaption, window),
              L"入力ファイルのファイルタイプが違います。\n拡張子[.mem]のファイルを選択して下さい。");
    // A refused drop leaves the earlier input in place, even though the same .mem file was part of
    // the drop.
    EXPECT_EQ(ControlText(window, kInputField), input);
    EXPECT_TRUE(program->Running());
    program->Press(window, {VK_ESCAPE});
    EXPECT_EQ(program->WaitForExit(), 0);
}

const std::wstring kMapTitle = L"地図ファイルから変換";

class MapConvertProgramTest : public ConverterWindowTest {
protected:
    std::wstring WriteMapFile(const std::wstring& name, const std::string& text)
    {
        const std::wstring path = folder.File(name);
        WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
        return path;
    }
    // Starts the program with a map file and waits for the map dialog.
    HWND StartMap(const std::wstring& input)
    {
        program = std::make_unique<CWindowProgram>(L"\"" + input + L"\"", folder.Path());
        EXPECT_TRUE(program->Started());
        HWND window = program->WaitForWindow(kMapTitle);
        EXPECT_NE(window, nullptr) << "no map dialog";
        return window;
    }
    // Esc in the map dialog with points in its list, and its question answered by `key` ('Y'
    // for はい(&Y), 'N' for いいえ(&N)); the question's text.
    std::wstring EscapeAnswering(HWND window, WORD key, const std::wstring& screenshot = {})
    {
        program->Press(window, {VK_ESCAPE});
        return AnswerBox(kApplicationName, window, screenshot, key);
    }
    static int PointRows(HWND window)
    {
        return static_cast<int>(::SendMessageW(::GetDlgItem(window, IDC_MAP_POINTS), LVM_GETITEMCOUNT, 0, 0));
    }
};

TEST_F(MapConvertProgramTest, AKmlOnTheCommandLineShowsItsPointsAndConvertAsksForTheDatum)
{
    // The last name ends in U+1F5FB, a character outside the Basic Multilingual Plane. The summary
    // below counts one notice for these points, while the GPX and CSV test without such a
    // character gets none.
    const std::wstring input = WriteMapFile(L"旅行.kml", KmlText({{"東京駅", 35.681236, 139.767125}, {"皇居", 35.685175, 139.7528},
                                                                {"富士山\xF0\x9F\x97\xBB", 35.3606, 138.7274}}));
    HWND window = StartMap(input);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(PointRows(window), 3);
    EXPECT_EQ(ControlText(window, IDC_MAP_SUMMARY), L"3 / 250 地点、注意 1 件");
    EXPECT_EQ(ControlText(window, IDC_MAP_OUTPUT_PATH), folder.File(L"旅行.PNT"));
    EXPECT_TRUE(SaveScreenshot(window, ScreenshotPath(L"map-dialog-kml.png")));

    // No datum is chosen yet, so the first Enter asks for one instead of converting.
    program->Press(window, {VK_RETURN});
    const std::wstring question = AnswerBox(kApplicationName, window, L"map-datum-question.png");
    EXPECT_NE(question.find(L"機器の測地系を選んでください"), std::wstring::npos);
    // After the question the focus moves to the datum choice, where the answer is to be given.
    EXPECT_TRUE(WaitFor([&] { return FocusedControl(window) == IDC_MAP_DATUM_TOKYO; }));
    EXPECT_FALSE(fs::exists(folder.File(L"旅行.PNT")));

    program->Press(window, {static_cast<WORD>(CWindowProgram::kAlt | 'W')});
    // With a datum chosen by Alt+W, the same key now converts.
    program->Press(window, {VK_RETURN});
    EXPECT_EQ(AnswerBox(kDoneCaption, window), L"変換が終了しました。\nOKボタンを押して下さい。");
    EXPECT_EQ(program->WaitForExit(), 0);
    EXPECT_EQ(ReadBytes(folder.File(L"旅行.PNT")).size(), kPntFileSize);
}

TEST_F(MapConvertProgramTest, MoreThan250PointsAreRefusedInABoxNamingTheOutput)
{
    const std::wstring input = WriteMapFile(L"many.kml", KmlOfCount(251));
    HWND window = StartMap(input);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(PointRows(window), 251);
    program->Press(window, {static_cast<WORD>(CWindowProgram::kAlt | 'T')});
    program->Press(window, {VK_RETURN});
    const std::wstring refusal = AnswerBox(kApplicationName, window, L"map-over-250.png");
    EXPECT_EQ(refusal, folder.File(L"many.PNT") + L"\n    地点が合わせて 251 個あります。ポイントデータファイルには 250 個までしか入りません。"
                       L"250 個までにするには、チェックを外すか、「近い順」で近い順に選ぶか、「重複を除く」で重複を除いてください");
    EXPECT_FALSE(fs::exists(folder.File(L"many.PNT")));
    EscapeAnswering(window, 'Y');
    EXPECT_EQ(program->WaitForExit(), 0);
}

// A user prepares the points of a file of more than fit: unchecks the last ten, orders them by
// their distance from a typed place, opens the row menu, edits a point, and grows the window.
TEST_F(MapConvertProgramTest, AUserUnchecksOrdersAndEditsThePointsBeforeTheyAreWritten)
{
    const std::wstring input = WriteMapFile(L"many.kml", KmlOfCount(260));
    HWND window = StartMap(input);
    ASSERT_NE(window, nullptr);
    HWND points = ::GetDlgItem(window, IDC_MAP_POINTS);
    const auto summary = [&] { return ControlText(window, IDC_MAP_SUMMARY); };
    EXPECT_EQ(summary().rfind(L"260 / 250 地点、注意 0 件。書き込めません: ", 0), 0u) << summary().size();
    EXPECT_EQ(ListViewText(points, 250, 8), L"250 個を超えるので書き込めません");
    // Shown with the notes, the last column.
    ::SendMessageW(points, LVM_ENSUREVISIBLE, 255, FALSE);
    ::SendMessageW(points, LVM_SCROLL, 2000, 0);
    EXPECT_TRUE(SaveScreenshot(window, ScreenshotPath(L"map-choosing-refused.png")));
    ::SendMessageW(points, LVM_SCROLL, -2000, 0);

    // The last ten rows: End, Shift with Up, Space.
    program->Press(window, {static_cast<WORD>(CWindowProgram::kAlt | 'P'), VK_END});
    for (int k = 0; k < 9; ++k) program->Press(window, {static_cast<WORD>(CWindowProgram::kShift | VK_UP)});
    program->Press(window, {VK_SPACE});
    EXPECT_TRUE(WaitFor([&] { return summary() == L"250 / 250 地点 (除外 10)、注意 0 件"; })) << summary().size();
    EXPECT_EQ(ListViewText(points, 259, 0), L"") << "no record number";
    EXPECT_TRUE(SaveScreenshot(window, ScreenshotPath(L"map-choosing-checks.png")));

    // Nearest first to a typed place, within 3 km.
    program->Press(window, {static_cast<WORD>(CWindowProgram::kAlt | 'H')});
    program->Type(window, L"35.1,139.1");
    program->Press(window, {static_cast<WORD>(CWindowProgram::kAlt | 'G')});
    program->Type(window, L"3");
    EXPECT_TRUE(WaitFor([&] { return summary() == L"41 / 250 地点 (除外 219)、注意 0 件"; })) << summary().size();
    EXPECT_EQ(ListViewText(points, 0, 1), L"地点 101");
    EXPECT_EQ(ListViewText(points, 0, 4), L"0 m");
    EXPECT_EQ(ListViewText(points, 1, 4), L"144 m");
    EXPECT_TRUE(SaveScreenshot(window, ScreenshotPath(L"map-choosing-near.png")));

    // The row menu of the fourth row, shown and closed; nearest first from that row by its key.
    program->Press(window, {static_cast<WORD>(CWindowProgram::kAlt | 'P'), VK_HOME, VK_DOWN, VK_DOWN, VK_DOWN});
    program->Press(window, {static_cast<WORD>(CWindowProgram::kShift | VK_F10)});
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menu = ::FindWindowW(L"#32768", nullptr)) != nullptr && ::IsWindowVisible(menu); }));
    EXPECT_TRUE(SaveScreenshot(window, menu, ScreenshotPath(L"map-choosing-row-menu.png")));
    program->Press(window, {VK_ESCAPE});
    EXPECT_TRUE(WaitFor([&] { return !::IsWindowVisible(menu); }));
    program->Press(window, {static_cast<WORD>(CWindowProgram::kCtrl | 'N')});
    EXPECT_TRUE(WaitFor([&] { return ListViewText(points, 0, 1) == L"地点 103"; })) << "the fourth row, nearest to itself";
    EXPECT_EQ(ControlText(window, IDC_MAP_PLACE), L"35.1020000,139.1020000");

    // F2 on the first row: its name and icon edited, the name shown as the device holds it.
    program->Press(window, {VK_HOME, VK_F2});
    HWND edit = program->WaitForWindow(L"地点の編集", window);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(ControlText(edit, IDC_POINT_NAME), L"地点 103");
    program->Type(edit, L"東京スカイツリー展望デッキ天望回廊入口前広場");
    EXPECT_TRUE(WaitFor([&] {
        return ControlText(edit, IDC_POINT_NAME_ON_DEVICE) == L"機器では「東京スカイツリー展望デッキ天望回廊入口前」 (20 文字で切れます)";
    })) << ControlText(edit, IDC_POINT_NAME_ON_DEVICE).size();
    program->Press(edit, {static_cast<WORD>(CWindowProgram::kAlt | 'I')});
    program->Type(edit, L"42");
    EXPECT_TRUE(SaveScreenshot(edit, ScreenshotPath(L"map-point-edit.png")));
    program->Press(edit, {VK_RETURN});
    EXPECT_TRUE(WaitFor([&] { return ListViewText(points, 0, 1) == L"東京スカイツリー展望デッキ天望回廊入口前"; }));
    EXPECT_EQ(ListViewText(points, 0, 5), L"42");

    // Grown, then maximised: the lists take the room.
    RECT frame{};
    ::GetWindowRect(window, &frame);
    ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + 300, frame.bottom - frame.top + 200,
                   SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(WaitFor([&] {
        RECT now{};
        ::GetWindowRect(window, &now);
        return now.right - now.left == frame.right - frame.left + 300;
    }));
    EXPECT_TRUE(SaveScreenshot(window, ScreenshotPath(L"map-choosing-grown.png")));
    ::PostMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(WaitFor([&] { return ::IsZoomed(window) != FALSE; }));
    EXPECT_TRUE(SaveScreenshot(window, ScreenshotPath(L"map-choosing-maximised.png")));
    EscapeAnswering(window, 'Y');
    EXPECT_EQ(program->WaitForExit(), 0);
}

// Esc with points in the list asks: No leaves the dialog as it was, Yes ends the program
// without writing anything.
TEST_F(MapConvertProgramTest, EscWithPointsAsksAndNoKeepsThemWhileYesEndsTheProgram)
{
    const std::wstring input = WriteMapFile(L"旅行.kml", KmlText({{"東京駅", 35.681236, 139.767125}, {"皇居", 35.685175, 139.7528}}));
    HWND window = StartMap(input);
    ASSERT_NE(window, nullptr);
    program->Press(window, {static_cast<WORD>(CWindowProgram::kAlt | 'K')});
    program->Type(window, L"7");
    ASSERT_TRUE(WaitFor([&] { return ListViewText(::GetDlgItem(window, IDC_MAP_POINTS), 0, 5) == L"7"; }));

    const std::wstring question = EscapeAnswering(window, 'N', L"map-discard-question.png");
    EXPECT_EQ(question, L"変換していない地点が 2 個あります。閉じてもよろしいですか?");
    EXPECT_TRUE(program->Running());
    EXPECT_EQ(PointRows(window), 2);
    EXPECT_EQ(ControlText(window, IDC_MAP_ICON_NUMBER), L"7");
    EXPECT_TRUE(WaitFor([&] { return FocusedControl(window) == IDC_MAP_ICON_NUMBER; })) << FocusedControl(window);

    EXPECT_EQ(EscapeAnswering(window, 'Y'), question);
    EXPECT_EQ(program->WaitForExit(), 0);
    EXPECT_FALSE(fs::exists(folder.File(L"旅行.PNT")));
}

// The first `length` characters of the used records' names, in order, for names that begin in
// ASCII: the device stores such a character as the unit 0xFF, character.
std::vector<std::string> RecordNamePrefixes(const std::vector<std::uint8_t>& file, std::size_t length)
{
    // Needs a file of full size, since offsets are computed without checking, and a length whose
    // two bytes for each character fit in the name.
    std::vector<std::string> names;
    for (int i = 0; i < kPntRecordCount; ++i) {
        const std::uint8_t* name = file.data() + kPntHeaderSize + static_cast<std::size_t>(i) * kPntRecordSize + kPntNameOffset;
        // A name that begins with a zero byte marks the first unused record, and the list ends
        // there.
        if (name[0] == 0) break;
        std::string prefix;
        // Character k lies in bytes 2k and 2k + 1: FF 47 FF 31 with length 2 gives "G1". A unit
        // that does not start with 0xFF becomes '?', so an unexpected Japanese character shows up
        // in the comparison.
        for (std::size_t k = 0; k < length; ++k) prefix += name[2 * k] == 0xFF ? static_cast<char>(name[2 * k + 1]) : '?';
        names.push_back(prefix);
    }
    return names;
}

TEST_F(MapConvertProgramTest, ACsvDroppedOnTheDialogOfAGpxIsMergedAfterItsPointsAndConverted)
{
    const std::wstring gpx = WriteMapFile(L"行き.gpx", GpxText({{"G1 上野", 35.713768, 139.777254}, {"G2 浅草", 35.714765, 139.796655},
                                                              {"G3 押上", 35.710063, 139.8107}}));
    const std::wstring csv = WriteMapFile(L"帰り.csv", CsvText({{"C1 品川", 35.628471, 139.73876}, {"C2 川崎", 35.531329, 139.696978}}));
    HWND window = StartMap(gpx);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(PointRows(window), 3);

    ASSERT_TRUE(PostDrop(window, {csv}));
    EXPECT_TRUE(WaitFor([&] { return PointRows(window) == 5; })) << PointRows(window) << " rows";
    HWND inputs = ::GetDlgItem(window, IDC_MAP_INPUT_LIST);
    EXPECT_EQ(::SendMessageW(inputs, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(ListViewText(inputs, 1, 0), L"帰り.csv") << "the name first";
    EXPECT_EQ(ListViewText(inputs, 1, 1) + ListViewText(inputs, 1, 0), csv) << "the folder after it";
    EXPECT_EQ(ControlText(window, IDC_MAP_SUMMARY), L"5 / 250 地点、注意 0 件");
    EXPECT_EQ(ControlText(window, IDC_MAP_OUTPUT_PATH), folder.File(L"行き.PNT"));
    EXPECT_TRUE(SaveScreenshot(window, ScreenshotPath(L"map-dialog-gpx-csv.png")));

    program->Press(window, {static_cast<WORD>(CWindowProgram::kAlt | 'T')});
    program->Press(window, {VK_RETURN});
    EXPECT_EQ(AnswerBox(kDoneCaption, window), L"変換が終了しました。\nOKボタンを押して下さい。");
    EXPECT_EQ(program->WaitForExit(), 0);
    EXPECT_EQ(RecordNamePrefixes(ReadBytes(folder.File(L"行き.PNT")), 2),
              (std::vector<std::string>{"G1", "G2", "G3", "C1", "C2"}));
}

} // namespace
} // namespace tavrik::testing

// The program's surroundings on Windows: its name, its command line, its console.
#include <filesystem>
#include <gtest/gtest.h>
#include <windows.h>

#include <io.h>

#include "platform/win32/command_line_words.h"
#include "platform/win32/program_environment.h"
#include "platform/win32/standard_stream_writer.h"
#include "platform/win32/wildcard_arguments.h"
#include "platform/win32/wide_text.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using win32::Utf8ToWide;
using win32::WideToUtf8;

TEST(Win32ProgramTest, ApplicationNameIsTheModuleFileNameWithoutFolderAndExtension)
{
    // The expected text is the name of the executable this test is linked into, so renaming that
    // binary means changing it here.
    EXPECT_EQ(win32::ApplicationNameOfThisProgram(), "platform_tests");
}

// The C runtime's rules, with the examples of its documentation; whether a quote mark took part
// is what keeps a quoted pattern from being expanded.
TEST(Win32ProgramTest, CommandLineSplitsAsTheCRuntimeSplitsIt)
{
    using Words = std::vector<std::pair<std::wstring, bool>>;
    // The flag beside each word is true when a quote mark delimited part of it. Backslashes are
    // special only before a quote mark: each pair gives one, and an odd one left over makes the
    // mark a plain character. So a\\\"b gives a\"b with the flag false, while a\\\\"b c" gives
    // a\\b c with it true. In a"b"" c d the doubled mark gives one mark and the quoted part stays
    // open, so the blanks after it belong to the word.
    const struct {
        std::wstring line;
        Words words;
    } cases[] = {
        {L"\"C:\\Program Files\\t.exe\" x", {{L"C:\\Program Files\\t.exe", true}, {L"x", false}}},
        {L"t.exe\t a\t\t ", {{L"t.exe", false}, {L"a", false}}},
        {L"t \"a b c\"  d  e", {{L"t", false}, {L"a b c", true}, {L"d", false}, {L"e", false}}},
        {L"t \"ab\\\"c\"  \"\\\\\"  d", {{L"t", false}, {L"ab\"c", true}, {L"\\", true}, {L"d", false}}},
        {L"t a\\\\\\b d\"e f\"g h", {{L"t", false}, {L"a\\\\\\b", false}, {L"de fg", true}, {L"h", false}}},
        {L"t a\\\\\\\"b c d", {{L"t", false}, {L"a\\\"b", false}, {L"c", false}, {L"d", false}}},
        {L"t a\\\\\\\\\"b c\" d e", {{L"t", false}, {L"a\\\\b c", true}, {L"d", false}, {L"e", false}}},
        {L"t a\"b\"\" c d", {{L"t", false}, {L"ab\" c d", true}}},
        {L"t \"\" *.mem \"*.mem\" *\".\"mem", {{L"t", false}, {L"", true}, {L"*.mem", false}, {L"*.mem", true}, {L"*.mem", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.line));
        Words words;
        // Pairs compare with ==, so one check covers the texts, the flags, their order and their
        // number.
        for (const win32::CommandLineWord& word : win32::SplitCommandLine(c.line)) words.emplace_back(word.text, word.quoted);
        EXPECT_EQ(words, c.words);
    }
}

TEST(Win32ProgramTest, APatternMatchesTheWholeNameInAnyLetterCase)
{
    // A ? takes exactly one character, so a?b refuses ab, while a character stored as two wchar_t
    // still counts as one. A * may take nothing, as for .mem, and may have to take more on a
    // second try: in a.mem.mem the first .mem is not the end, and in abcbd the second * takes cb.
    const struct {
        std::wstring name;
        std::wstring pattern;
        bool matches;
    } cases[] = {
        {L"route.mem", L"*.mem", true},       {L"route.memo", L"*.mem", false}, {L"ROUTE~1.MEM", L"*.mem", true},
        {L"Route.MEM", L"r*.m?m", true},     {L".mem", L"*.mem", true},        {L"a.mem.mem", L"*.mem", true},
        {L"a.me", L"*.mem", false},          {L"経路.mem", L"?路.mem", true},   {L"\U0001F5FE.mem", L"?.mem", true},
        {L"ab", L"a?b", false},              {L"abcbd", L"a*b*d", true},       {L"abcbc", L"a*b*d", false},
        {L"x", L"*", true},                  {L"Ä.mem", L"ä.MEM", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.name + L" " + c.pattern));
        EXPECT_EQ(win32::MatchesWildcardPattern(c.name, c.pattern), c.matches);
    }
}

// What a console shows on its first row, from the left, without trailing blanks.
std::wstring ConsoleRow(HANDLE console)
{
    wchar_t text[80] = {};
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(console, text, 80, COORD{0, 0}, &read);
    std::wstring row(text, read);
    // For a blank or empty row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // row is erased.
    row.erase(row.find_last_not_of(L' ') + 1);
    return row;
}

TEST(Win32ProgramTest, AConsoleGetsTheTextAsUtf16EvenWhenACharacterComesInTwoWrites)
{
    ::FreeConsole();
    // A process has at most one console, so the old one is freed before AllocConsole. CONOUT$
    // reaches the new screen even when standard output is redirected, and read access is needed to
    // get the row back.
    const HANDLE console = ::AllocConsole() ? ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                            0, nullptr)
                                            : INVALID_HANDLE_VALUE;
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || !::GetConsoleMode(console, &mode)) {
        ::FreeConsole();
        // Wine makes a working console only with a display or a terminal to show it on.
        GTEST_SKIP() << "no working console here: Wine without a display or a terminal";
    }
    // The descriptor takes over the handle and closing it closes both, so the row has to be read
    // before that.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(console), 0);
    ASSERT_GE(fd, 0);
    win32::CStandardStreamWriter out(fd);
    // 表 is E8 A1 A8, so a cut after four bytes leaves ED alone at the end; only together with 95
    // 9C does it make U+D55C.
    const std::string text = "表\xED\x95\x9C ok";
    EXPECT_TRUE(out.Write(text.substr(0, 4))); // 表 and the first byte of the next character
    EXPECT_TRUE(out.Write(text.substr(4)));
    EXPECT_EQ(ConsoleRow(console), L"表\uD55C ok");
    ::_close(fd);
    ::FreeConsole();
}

TEST(Win32ProgramTest, ARedirectedStreamGetsTheUtf8BytesThemselves)
{
    testing::CTempDir dir;
    const std::string path = dir.File("out.txt");
    const HANDLE file = ::CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Flag 0 leaves out _O_TEXT, so the descriptor is not asked to turn LF into CR LF.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
    ASSERT_GE(fd, 0);
    win32::CStandardStreamWriter err(fd);
    EXPECT_TRUE(err.Write("表\xED"));
    EXPECT_TRUE(err.Write("\x95\x9C\n"));
    ::_close(fd);
    const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "表\xED\x95\x9C\n"); // no CR before the LF
}

} // namespace
} // namespace tavrik

// The program's surroundings on Windows: its name, its current folder, its console.
#include <filesystem>
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/console_stream.h"
#include "platform/win32/program_environment.h"
#include "platform/win32/wide_text.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using win32::Utf8ToWide;
using win32::WideToUtf8;

TEST(Win32ProgramTest, ApplicationNameIsTheModuleFileNameWithoutFolderAndExtension)
{
    EXPECT_EQ(win32::ApplicationNameOfThisProgram(), "platform_tests");
}

TEST(Win32ProgramTest, CurrentFolderIsTheDriveAndFolderInUtf8WithASeparatorAtItsEnd)
{
    testing::CTempDir dir;
    const std::string folder = dir.File("データ\xED\x95\x9C");
    ASSERT_TRUE(::CreateDirectoryW(Utf8ToWide(folder).c_str(), nullptr));
    wchar_t previous[MAX_PATH] = {};
    ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryW(Utf8ToWide(folder).c_str()));
    const std::string current = win32::CurrentDriveFolder();
    ::SetCurrentDirectoryW(previous);

    wchar_t full[MAX_PATH] = {};
    ASSERT_GT(::GetFullPathNameW(Utf8ToWide(folder).c_str(), MAX_PATH, full, nullptr), 0u);
    EXPECT_EQ(current, WideToUtf8(full) + "\\");
    EXPECT_EQ(current.substr(1, 2), ":\\");
}

TEST(Win32ProgramTest, ArgumentsArriveInUtf8WithoutTheProgramName)
{
    wchar_t program[] = L"tavrik-cli.exe";
    wchar_t japanese[] = L"C:\\データ\\表.mem";
    wchar_t beyond[] = L"\U0001F5FE";
    wchar_t* argv[] = {program, japanese, beyond};
    EXPECT_EQ(win32::ArgumentsAsUtf8(3, argv),
              (std::vector<std::string>{"C:\\データ\\表.mem", "\xF0\x9F\x97\xBE"}));
}

// What a console shows on its first row, from the left, without trailing blanks.
std::wstring ConsoleRow(HANDLE console)
{
    wchar_t text[80] = {};
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(console, text, 80, COORD{0, 0}, &read);
    std::wstring row(text, read);
    row.erase(row.find_last_not_of(L' ') + 1);
    return row;
}

TEST(Win32ProgramTest, AConsoleGetsTheTextAsUtf16EvenWhenACharacterComesInTwoWrites)
{
    ::FreeConsole();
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
    const HANDLE previous = ::GetStdHandle(STD_OUTPUT_HANDLE);
    ::SetStdHandle(STD_OUTPUT_HANDLE, console);
    {
        win32::CConsoleStream out(win32::StandardStream::output);
        const std::string text = "表\xED\x95\x9C ok";
        out << text.substr(0, 4) << std::flush; // 表 and the first byte of the next character
        out << text.substr(4) << std::flush;
    }
    ::SetStdHandle(STD_OUTPUT_HANDLE, previous);
    EXPECT_EQ(ConsoleRow(console), L"表\uD55C ok");
    ::CloseHandle(console);
    ::FreeConsole();
}

TEST(Win32ProgramTest, ARedirectedStreamGetsTheUtf8BytesThemselves)
{
    testing::CTempDir dir;
    const std::string path = dir.File("out.txt");
    const HANDLE file = ::CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const HANDLE previous = ::GetStdHandle(STD_ERROR_HANDLE);
    ::SetStdHandle(STD_ERROR_HANDLE, file);
    {
        win32::CConsoleStream err(win32::StandardStream::error);
        err << "表\xED\x95\x9C\n";
    }
    ::SetStdHandle(STD_ERROR_HANDLE, previous);
    ::CloseHandle(file);
    const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "表\xED\x95\x9C\n");
}

} // namespace
} // namespace tavrik

// tavrik-cli.exe in a console of its own, as Explorer starts it on a double-click or a drop, and
// in a console it shares with a shell. Wine's console host stands in for Windows' here: the tests
// show that the program tells the two apart by the console's process list and waits only in the
// first.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "tests/win32_window/window_program.h"

namespace tavrik::testing {
namespace {

const std::wstring kPressEnter = L"Enter キーを押すと閉じます";

// A process started in a new console; the test attaches to that console to read and type.
class CConsoleProcess {
public:
    explicit CConsoleProcess(std::wstring commandLine)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                              ProgramFolder().c_str(), &startup, &info))
            info = {};
    }
    ~CConsoleProcess()
    {
        if (info.hProcess == nullptr) return;
        if (::WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(info.hProcess, 1);
        ::CloseHandle(info.hThread);
        ::CloseHandle(info.hProcess);
        ::FreeConsole();
    }
    CConsoleProcess(const CConsoleProcess&) = delete;
    CConsoleProcess& operator=(const CConsoleProcess&) = delete;

    bool Started() const { return info.hProcess != nullptr; }
    bool Attach()
    {
        ::FreeConsole();
        return WaitFor([&] { return ::AttachConsole(info.dwProcessId) != 0; }, std::chrono::seconds(10));
    }
    // What the console's screen shows, row after row.
    std::wstring Screen() const
    {
        HANDLE output = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
        CONSOLE_SCREEN_BUFFER_INFO buffer{};
        std::wstring text;
        if (output != INVALID_HANDLE_VALUE && ::GetConsoleScreenBufferInfo(output, &buffer)) {
            text.resize(static_cast<std::size_t>(buffer.dwSize.X) * buffer.dwSize.Y);
            DWORD read = 0;
            ::ReadConsoleOutputCharacterW(output, text.data(), static_cast<DWORD>(text.size()), {0, 0}, &read);
            text.resize(read);
        }
        if (output != INVALID_HANDLE_VALUE) ::CloseHandle(output);
        return text;
    }
    void PressEnter() const
    {
        HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
        INPUT_RECORD keys[2]{};
        for (int i = 0; i < 2; ++i) {
            keys[i].EventType = KEY_EVENT;
            keys[i].Event.KeyEvent.bKeyDown = i == 0;
            keys[i].Event.KeyEvent.wRepeatCount = 1;
            keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
            keys[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
        }
        DWORD written = 0;
        ::WriteConsoleInputW(input, keys, 2, &written);
        ::CloseHandle(input);
    }
    // The exit code once the process has ended within `milliseconds`, -1 otherwise.
    int ExitCodeWithin(DWORD milliseconds) const
    {
        if (::WaitForSingleObject(info.hProcess, milliseconds) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        ::GetExitCodeProcess(info.hProcess, &code);
        return static_cast<int>(code);
    }

private:
    PROCESS_INFORMATION info{};
};

// Double-clicked, it shows the usage; given a file dropped on it (Explorer starts it with the
// file's path as its argument), what it says about that. Either stays until Enter is pressed.
TEST(DoubleClickedCliTest, AloneInItsConsoleItShowsWhatItPrintedAndWaitsForEnter)
{
    // Texts looked for one by one: the console wraps a long line.
    const struct {
        const char* name;
        std::wstring arguments;
        std::vector<std::wstring> shown;
        int exitCode;
    } cases[] = {
        {"double-clicked", L"", {L"convert"}, 0},
        {"a file dropped on it", L" \"" + ProgramFolder() + L"drop,1.mem\"", {L"不明なコマンドです", L"drop,1.mem"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CConsoleProcess cli(L"\"" + ProgramFolder() + L"tavrik-cli.exe\"" + c.arguments);
        ASSERT_TRUE(cli.Started());
        // The test joins the console only once the program has looked at its process list: joined
        // earlier, it would be a second process of the console. A program that does not wait has
        // ended by then.
        ASSERT_EQ(cli.ExitCodeWithin(3000), -1) << "ended without waiting";
        ASSERT_TRUE(cli.Attach());
        std::wstring screen;
        EXPECT_TRUE(WaitFor([&] { return (screen = cli.Screen()).find(kPressEnter) != std::wstring::npos; }))
            << "no line asking for Enter";
        for (const std::wstring& text : c.shown)
            EXPECT_NE(screen.find(text), std::wstring::npos) << win32::WideToUtf8(screen);
        // Still there a second later: the console stays readable.
        EXPECT_EQ(cli.ExitCodeWithin(1000), -1);
        cli.PressEnter();
        EXPECT_EQ(cli.ExitCodeWithin(10000), c.exitCode);
    }
}

TEST(DoubleClickedCliTest, InAConsoleSharedWithAShellItReportsTheMissingCommandAndEnds)
{
    CConsoleProcess shell(L"cmd.exe /c \"\"" + ProgramFolder() + L"tavrik-cli.exe\"\"");
    ASSERT_TRUE(shell.Started());
    // The usage error's status, passed on by the shell, without a key pressed.
    EXPECT_EQ(shell.ExitCodeWithin(10000), 2);
}

} // namespace
} // namespace tavrik::testing

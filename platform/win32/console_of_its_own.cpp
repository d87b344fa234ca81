#include "platform/win32/console_of_its_own.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

namespace tavrik::win32 {

bool RunsInAConsoleOfItsOwn()
{
    // Two entries suffice: with more processes the call returns the number needed, which is not 1
    // either.
    DWORD processes[2];
    if (::GetConsoleProcessList(processes, static_cast<DWORD>(std::size(processes))) != 1) return false;
    DWORD mode = 0;
    // GetConsoleMode fails on a file or pipe, so a redirected stream gives false.
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0
           && ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void WaitForEnterKey()
{
    HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    ::FlushConsoleInputBuffer(input);
    // The console's line mode hands the text over when Enter ends the line.
    wchar_t line[256];
    DWORD read = 0;
    // A failed or empty read also ends the wait.
    while (::ReadConsoleW(input, line, static_cast<DWORD>(std::size(line)), &read, nullptr) && read > 0) {
        // A line longer than the buffer arrives in pieces, and only the last holds the line end.
        if (std::find(line, line + read, L'\n') != line + read || std::find(line, line + read, L'\r') != line + read)
            return;
    }
}

} // namespace tavrik::win32

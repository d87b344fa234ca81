#pragma once
// The map dialog of tavrik.exe given a map file by a drop, timed: each run starts `tavrik.exe
// FIRST` (a map file of one point) and waits, untimed, until the window "地図ファイルから変換"
// lists that point and the program is idle; then the clock starts as MAP is dropped on it
// (WM_DROPFILES posted) and stops once its points list holds ROWS rows, the list and the dialog
// have nothing left to paint and the program waits for input.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "bench/win32_startup/win32_timing.h"
#include "res/resource_ids.h"
#include "tests/win32_window/window_program.h"

namespace tavrik::bench {

inline constexpr wchar_t kMapDialogCaption[] = L"地図ファイルから変換";

inline double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline LARGE_INTEGER Now()
{
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return now;
}

inline int ItemCount(HWND list)
{
    DWORD_PTR count = 0;
    if (!::SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 10000, &count)) return -1;
    return static_cast<int>(count);
}

// Polls (1 ms apart) until `done` holds, at most about 20 s.
template <typename Condition> bool Poll(Condition done)
{
    for (int i = 0; i < 20000; ++i) {
        if (done()) return true;
        ::Sleep(1);
    }
    return false;
}

inline bool NothingToPaint(HWND dialog, HWND list)
{
    return !::GetUpdateRect(list, nullptr, FALSE) && !::GetUpdateRect(dialog, nullptr, FALSE);
}

// One drop: the times (ms from the drop posted) at which the rows were counted, nothing was left
// to paint and the program was idle. Empty on a failure.
inline std::vector<double> TimeDrop(std::wstring line, const std::wstring& map, int rows)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return {};
    std::vector<double> marks;
    WindowSearch search{info.dwProcessId, kMapDialogCaption, nullptr};
    HWND list = nullptr;
    const bool ready = Poll([&] {
        if (search.window == nullptr) ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.window == nullptr) return false;
        list = ::GetDlgItem(search.window, tavrik::IDC_MAP_POINTS);
        return ItemCount(list) >= 1;
    });
    if (ready) {
        ::WaitForInputIdle(info.hProcess, 10000);
        Poll([&] { return NothingToPaint(search.window, list); });
        ::Sleep(20); // settled: no timer or late repaint of the start-up overlaps the drop
        const LARGE_INTEGER start = Now();
        if (tavrik::testing::PostDrop(search.window, {map}) && Poll([&] { return ItemCount(list) >= rows; })) {
            const LARGE_INTEGER counted = Now();
            const bool painted = Poll([&] { return NothingToPaint(search.window, list); });
            const LARGE_INTEGER paintedAt = Now();
            const bool idle = ::WaitForInputIdle(info.hProcess, 10000) == 0;
            const LARGE_INTEGER idleAt = Now();
            if (painted && idle)
                marks = {Milliseconds(start, counted), Milliseconds(start, paintedAt), Milliseconds(start, idleAt)};
        }
    }
    if (search.window != nullptr) ::PostMessageW(search.window, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0) ::TerminateProcess(info.hProcess, 1);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return marks;
}

} // namespace tavrik::bench

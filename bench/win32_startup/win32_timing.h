#pragma once
// What the Win32 timers share: finding the program's window as it appears, the time between
// two counter readings, the programs beside the timer, the fastest and the median of the runs.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tavrik::bench {

// A visible top-level window of the process with this caption, filled in by MatchWindow.
struct WindowSearch {
    DWORD processId;
    const wchar_t* caption;
    HWND window;
};

// For EnumWindows with a WindowSearch: stops at the first window that matches.
inline BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    wchar_t caption[64] = {};
    ::GetWindowTextW(window, caption, 64);
    if (owner == search->processId && ::IsWindowVisible(window) && std::wstring(caption) == search->caption) {
        search->window = window;
        return FALSE;
    }
    return TRUE;
}

inline double Seconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency)
{
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// A program in the timer's own folder.
inline std::wstring Beside(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return folder + name;
}

inline double Fastest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace tavrik::bench

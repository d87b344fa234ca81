// Times the start of window programs up to their main window shown: from CreateProcess until
// the program has a visible top-level window with the caption "tavrik" and waits for input
// (initialised and painted). The subject and the floor take turns, so that a change in the
// machine's load reaches both alike. Each program is closed again with WM_CLOSE.
// Usage: tavrik-startup-timer.exe RUNS WARMUP SUBJECT.exe FLOOR.exe (paths beside this program)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "bench/win32_startup/win32_timing.h"

namespace {

using tavrik::bench::Beside;
using tavrik::bench::MatchWindow;
using tavrik::bench::Median;
using tavrik::bench::Seconds;
using tavrik::bench::WindowSearch;

// One start to shown, in seconds; negative when the window never came.
double TimeOneStart(const std::wstring& program)
{
    LARGE_INTEGER frequency, start, shown;
    ::QueryPerformanceFrequency(&frequency);
    std::wstring line = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ::QueryPerformanceCounter(&start);
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    WindowSearch search{info.dwProcessId, L"tavrik", nullptr};
    for (int i = 0; i < 20000 && search.window == nullptr; ++i) {
        ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.window == nullptr) ::Sleep(1);
    }
    double seconds = -1;
    if (search.window != nullptr) {
        ::WaitForInputIdle(info.hProcess, 10000);
        ::QueryPerformanceCounter(&shown);
        seconds = Seconds(start, shown, frequency);
        ::PostMessageW(search.window, WM_CLOSE, 0, 0);
    }
    if (::WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0) ::TerminateProcess(info.hProcess, 1);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return seconds;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: tavrik-startup-timer.exe RUNS WARMUP SUBJECT.exe FLOOR.exe\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    const int warmup = std::max(0, _wtoi(argv[2]));
    const std::wstring subject = Beside(argv[3]);
    const std::wstring floor = Beside(argv[4]);

    for (int i = 0; i < warmup; ++i) {
        TimeOneStart(subject);
        TimeOneStart(floor);
    }
    std::vector<double> subjectTimes, floorTimes;
    for (int i = 0; i < runs; ++i) {
        // Alternated, and every other pair in the other order.
        const bool subjectFirst = i % 2 == 0;
        const double first = TimeOneStart(subjectFirst ? subject : floor);
        const double second = TimeOneStart(subjectFirst ? floor : subject);
        const double s = subjectFirst ? first : second;
        const double f = subjectFirst ? second : first;
        if (s < 0 || f < 0) {
            std::fprintf(stderr, "a window did not appear\n");
            return 1;
        }
        subjectTimes.push_back(s);
        floorTimes.push_back(f);
    }
    const double subjectMedian = Median(subjectTimes);
    const double floorMedian = Median(floorTimes);
    std::printf("runs %d (after %d warm-up pairs)\n", runs, warmup);
    std::printf("subject median %.1f ms (min %.1f)\n", subjectMedian * 1000,
                *std::min_element(subjectTimes.begin(), subjectTimes.end()) * 1000);
    std::printf("floor   median %.1f ms (min %.1f)\n", floorMedian * 1000,
                *std::min_element(floorTimes.begin(), floorTimes.end()) * 1000);
    std::printf("ratio   %.2f\n", subjectMedian / floorMedian);
    return 0;
}

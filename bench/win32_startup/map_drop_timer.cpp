// Times the map dialog of tavrik.exe given a map file by a drop, beside a whole tavrik-cli.exe
// conversion of the same file, alternated. Each dialog run starts `tavrik.exe FIRST` (a map file
// of one point) and waits, untimed, until the window "地図ファイルから変換" lists that point and
// the program is idle; then the clock starts as MAP is dropped on it (WM_DROPFILES posted) and
// stops once its points list holds ROWS rows, the list and the dialog have nothing left to paint
// and the program waits for input. The conversion is timed from CreateProcess to its end; a
// conversion of FIRST is timed too, as the CLI's cost of a process without the file's points.
// Usage: tavrik-map-drop-timer.exe RUNS WARMUP ROWS FIRST MAP OUT.PNT (the programs beside this one)
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/win32_startup/map_drop.h"
#include "bench/win32_startup/win32_timing.h"
#include "res/resource_ids.h"
#include "tests/win32_window/window_program.h"

namespace {

using tavrik::bench::Beside;
using tavrik::bench::Fastest;
using tavrik::bench::Median;
using tavrik::bench::Milliseconds;
using tavrik::bench::Now;
using tavrik::bench::TimeDrop;

// A console program from CreateProcess to its end, ms; negative on a failure.
double TimeProcess(std::wstring line)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    const LARGE_INTEGER start = Now();
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    double ms = -1;
    DWORD code = 1;
    if (::WaitForSingleObject(info.hProcess, 20000) == WAIT_OBJECT_0 && ::GetExitCodeProcess(info.hProcess, &code) &&
        code == 0)
        ms = Milliseconds(start, Now());
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return ms;
}

std::wstring Convert(const std::wstring& input, const std::wstring& output)
{
    return L"\"" + Beside(L"tavrik-cli.exe") + L"\" convert --datum wgs84 -o \"" + output + L"\" \"" + input + L"\"";
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: tavrik-map-drop-timer.exe RUNS WARMUP ROWS FIRST MAP OUT.PNT\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    const int warmup = std::max(0, _wtoi(argv[2]));
    const int rows = std::max(2, _wtoi(argv[3]));
    const std::wstring first = argv[4];
    const std::wstring map = argv[5];
    const std::wstring dialog = L"\"" + Beside(L"tavrik.exe") + L"\" \"" + first + L"\"";
    const std::wstring cli = Convert(map, argv[6]);
    const std::wstring cliFirst = Convert(first, argv[6]);

    std::vector<double> counted, painted, idle, cliTimes, cliFirstTimes, differences;
    for (int i = -warmup; i < runs; ++i) {
        const bool dropFirst = i % 2 == 0;
        std::vector<double> marks;
        double c = 0;
        if (dropFirst) {
            marks = TimeDrop(dialog, map, rows);
            c = TimeProcess(cli);
        } else {
            c = TimeProcess(cli);
            marks = TimeDrop(dialog, map, rows);
        }
        const double c1 = TimeProcess(cliFirst);
        if (marks.empty() || c < 0 || c1 < 0) {
            std::fprintf(stderr, "%s failed\n", marks.empty() ? "the drop on the map dialog" : "the conversion");
            return 1;
        }
        if (i < 0) continue;
        counted.push_back(marks[0]);
        painted.push_back(marks[1]);
        idle.push_back(marks[2]);
        cliTimes.push_back(c);
        cliFirstTimes.push_back(c1);
        differences.push_back(marks[2] - c);
    }
    std::printf("runs %d (after %d warm-up pairs)\n", runs, warmup);
    std::printf("drop to %d rows counted:           median %.1f ms (fastest %.1f)\n", rows, Median(counted),
                Fastest(counted));
    std::printf("drop to nothing left to paint:     median %.1f ms (fastest %.1f)\n", Median(painted),
                Fastest(painted));
    std::printf("drop to shown and idle:            median %.1f ms (fastest %.1f)\n", Median(idle), Fastest(idle));
    std::printf("tavrik-cli.exe convert, MAP:       median %.1f ms (fastest %.1f)\n", Median(cliTimes),
                Fastest(cliTimes));
    std::printf("tavrik-cli.exe convert, FIRST:     median %.1f ms (fastest %.1f)\n", Median(cliFirstTimes),
                Fastest(cliFirstTimes));
    std::printf("difference drop - convert MAP (paired median) %.1f ms\n", Median(differences));
    return 0;
}

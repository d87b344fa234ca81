// Times tavrik.exe given a map file to its map dialog showing the file's points, beside a whole
// tavrik-cli.exe conversion of the same file, alternated: the dialog from CreateProcess until the
// window "地図ファイルから変換" is visible, its points list holds ROWS rows and the program waits
// for input; the conversion from CreateProcess to its end. Each dialog is closed with WM_CLOSE.
// Usage: tavrik-map-list-timer.exe RUNS WARMUP ROWS MAP OUT.PNT (the programs beside this one)
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/win32_startup/win32_timing.h"
#include "res/resource_ids.h"

namespace {

using tavrik::bench::Beside;
using tavrik::bench::MatchWindow;
using tavrik::bench::Median;
using tavrik::bench::Seconds;
using tavrik::bench::WindowSearch;

// Starts `line`; then, with `rows` > 0, waits for the map dialog with that many points and closes
// it, else waits for the end. Seconds, negative on a failure.
double TimeOne(std::wstring line, int rows)
{
    LARGE_INTEGER frequency, start, done;
    ::QueryPerformanceFrequency(&frequency);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ::QueryPerformanceCounter(&start);
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    double seconds = -1;
    if (rows > 0) {
        WindowSearch search{info.dwProcessId, L"地図ファイルから変換", nullptr};
        for (int i = 0; i < 20000; ++i) {
            if (search.window == nullptr) ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
            if (search.window != nullptr &&
                ::SendMessageW(::GetDlgItem(search.window, tavrik::IDC_MAP_POINTS), LVM_GETITEMCOUNT, 0, 0) >= rows)
                break;
            ::Sleep(1);
        }
        if (search.window != nullptr) {
            ::WaitForInputIdle(info.hProcess, 10000);
            ::QueryPerformanceCounter(&done);
            seconds = Seconds(start, done, frequency);
            ::PostMessageW(search.window, WM_CLOSE, 0, 0);
        }
        if (::WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0) ::TerminateProcess(info.hProcess, 1);
    } else {
        DWORD code = 1;
        if (::WaitForSingleObject(info.hProcess, 20000) == WAIT_OBJECT_0 && ::GetExitCodeProcess(info.hProcess, &code) &&
            code == 0) {
            ::QueryPerformanceCounter(&done);
            seconds = Seconds(start, done, frequency);
        }
    }
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return seconds;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: tavrik-map-list-timer.exe RUNS WARMUP ROWS MAP OUT.PNT\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    const int warmup = std::max(0, _wtoi(argv[2]));
    const int rows = std::max(1, _wtoi(argv[3]));
    const std::wstring map = argv[4];
    const std::wstring dialog = L"\"" + Beside(L"tavrik.exe") + L"\" \"" + map + L"\"";
    const std::wstring cli =
        L"\"" + Beside(L"tavrik-cli.exe") + L"\" convert --datum wgs84 -o \"" + argv[5] + L"\" \"" + map + L"\"";

    std::vector<double> dialogTimes, cliTimes, differences;
    for (int i = -warmup; i < runs; ++i) {
        const bool dialogFirst = i % 2 == 0;
        const double first = dialogFirst ? TimeOne(dialog, rows) : TimeOne(cli, 0);
        const double second = dialogFirst ? TimeOne(cli, 0) : TimeOne(dialog, rows);
        const double d = dialogFirst ? first : second;
        const double c = dialogFirst ? second : first;
        if (d < 0 || c < 0) {
            std::fprintf(stderr, "%s failed\n", d < 0 ? "the map dialog" : "the conversion");
            return 1;
        }
        if (i < 0) continue;
        dialogTimes.push_back(d * 1000);
        cliTimes.push_back(c * 1000);
        differences.push_back((d - c) * 1000);
    }
    std::printf("runs %d (after %d warm-up pairs)\n", runs, warmup);
    std::printf("map dialog to %d rows shown: median %.1f ms (min %.1f)\n", rows, Median(dialogTimes),
                *std::min_element(dialogTimes.begin(), dialogTimes.end()));
    std::printf("tavrik-cli.exe convert:      median %.1f ms (min %.1f)\n", Median(cliTimes),
                *std::min_element(cliTimes.begin(), cliTimes.end()));
    std::printf("difference (paired median) %.1f ms\n", Median(differences));
    return 0;
}

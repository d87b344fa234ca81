// Times a check toggled and a sort on the points list of tavrik.exe's map dialog under Wine,
// beside the drop of a map file of as many points (bench/win32_startup/map_drop.h), alternated.
// Each change round starts `tavrik.exe MAP` and waits, untimed, until the dialog lists ROWS
// points and the program is idle; a toggle is a click posted to the check box of the first row,
// a sort a click posted to the 名前 header; each is timed from the click posted until the dialog
// has answered (the summary, or the second row, changed), neither the list nor the dialog has
// anything left to paint and the program waits for input. The dialog's answer is its own: the
// conversion of the points chosen run again and the rows shown.
// Usage: tavrik-map-change-timer.exe RUNS WARMUP ROWS MAP FIRST (tavrik.exe beside this one)
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/win32_startup/map_drop.h"
#include "res/resource_ids.h"
#include "tests/win32_window/window_program.h"

namespace {

using tavrik::bench::Fastest;
using tavrik::bench::Median;
using tavrik::bench::Milliseconds;
using tavrik::bench::NothingToPaint;
using tavrik::bench::Now;
using tavrik::bench::Poll;

void Click(HWND window, int x, int y)
{
    const LPARAM at = MAKELPARAM(x, y);
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// A change: ms from the click posted to the answer shown and the program idle; negative on a failure.
template <typename Answered> double TimeChange(HANDLE process, HWND dialog, HWND list, HWND target, POINT at, Answered answered)
{
    const LARGE_INTEGER start = Now();
    Click(target, at.x, at.y);
    if (!Poll(answered)) return -1;
    if (!Poll([&] { return NothingToPaint(dialog, list); })) return -1;
    if (::WaitForInputIdle(process, 10000) != 0) return -1;
    return Milliseconds(start, Now());
}

// One round on `tavrik.exe MAP`: the toggle's and the sort's times; empty on a failure.
std::vector<double> TimeChanges(std::wstring line, int rows)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return {};
    std::vector<double> marks;
    tavrik::bench::WindowSearch search{info.dwProcessId, tavrik::bench::kMapDialogCaption, nullptr};
    HWND list = nullptr;
    const bool ready = Poll([&] {
        if (search.window == nullptr) ::EnumWindows(&tavrik::bench::MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.window == nullptr) return false;
        list = ::GetDlgItem(search.window, tavrik::IDC_MAP_POINTS);
        return tavrik::bench::ItemCount(list) >= rows;
    });
    if (ready) {
        HWND dialog = search.window;
        ::WaitForInputIdle(info.hProcess, 10000);
        Poll([&] { return NothingToPaint(dialog, list); });
        ::Sleep(20);
        auto* header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
        RECT headerRect{}, client{};
        ::GetWindowRect(header, &headerRect);
        ::GetClientRect(list, &client);
        const int headerHeight = headerRect.bottom - headerRect.top;
        const int perPage = std::max(1, static_cast<int>(::SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)));
        const int rowHeight = (client.bottom - headerHeight) / perPage;
        const int firstWidth = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
        // The check box sits at the left of the first column of the first row.
        const POINT checkBox{::GetSystemMetrics(SM_CXSMICON) / 2 + 2, headerHeight + rowHeight / 2};
        const std::wstring summary = tavrik::testing::ControlText(dialog, tavrik::IDC_MAP_SUMMARY);
        const double toggle = TimeChange(info.hProcess, dialog, list, list, checkBox, [&] {
            return tavrik::testing::ControlText(dialog, tavrik::IDC_MAP_SUMMARY) != summary;
        });
        ::Sleep(20);
        const std::wstring second = tavrik::testing::ListViewText(list, 1, 1);
        const double sort = TimeChange(info.hProcess, dialog, list, header, POINT{firstWidth + 10, headerHeight / 2}, [&] {
            return tavrik::testing::ListViewText(list, 1, 1) != second;
        });
        if (toggle >= 0 && sort >= 0) marks = {toggle, sort};
    }
    if (search.window != nullptr) ::PostMessageW(search.window, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0) ::TerminateProcess(info.hProcess, 1);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return marks;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: tavrik-map-change-timer.exe RUNS WARMUP ROWS MAP FIRST\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    const int warmup = std::max(0, _wtoi(argv[2]));
    const int rows = std::max(2, _wtoi(argv[3]));
    const std::wstring map = argv[4];
    const std::wstring first = argv[5];
    const std::wstring exe = L"\"" + tavrik::bench::Beside(L"tavrik.exe") + L"\" \"";
    std::vector<double> toggles, sorts, drops;
    for (int i = -warmup; i < runs; ++i) {
        std::vector<double> changes, drop;
        if (i % 2 == 0) {
            changes = TimeChanges(exe + map + L"\"", rows);
            drop = tavrik::bench::TimeDrop(exe + first + L"\"", map, rows + 1);
        } else {
            drop = tavrik::bench::TimeDrop(exe + first + L"\"", map, rows + 1);
            changes = TimeChanges(exe + map + L"\"", rows);
        }
        if (changes.empty() || drop.empty()) {
            std::fprintf(stderr, "a toggle, a sort or a drop failed (round %d)\n", i);
            return 1;
        }
        if (i < 0) continue;
        toggles.push_back(changes[0]);
        sorts.push_back(changes[1]);
        drops.push_back(drop[2]);
    }
    std::vector<double> toggleRatios, sortRatios;
    for (std::size_t i = 0; i < drops.size(); ++i) {
        toggleRatios.push_back(toggles[i] / drops[i]);
        sortRatios.push_back(sorts[i] / drops[i]);
    }
    std::printf("runs %d (after %d warm-up rounds), %d rows of the map dialog of tavrik.exe\n", runs, warmup, rows);
    std::printf("check toggled, to shown and idle: median %.1f ms (fastest %.1f)\n", Median(toggles), Fastest(toggles));
    std::printf("sort by 名前, to shown and idle:   median %.1f ms (fastest %.1f)\n", Median(sorts), Fastest(sorts));
    std::printf("drop of MAP, to shown and idle:   median %.1f ms (fastest %.1f)\n", Median(drops), Fastest(drops));
    std::printf("toggle / drop (paired median) %.2f, sort / drop (paired median) %.2f\n", Median(toggleRatios),
                Median(sortRatios));
    return 0;
}

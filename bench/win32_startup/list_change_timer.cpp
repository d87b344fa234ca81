// Times a check toggled and a sort on the map dialog's points list under Wine, beside the drop
// of a map file of as many points on tavrik.exe's map dialog (bench/win32_startup/map_drop.h),
// alternated. The list is the map dialog's template built in this process by the Win32 backend,
// holding ROWS rows, all selected; a dialog's answer replaces its rows in one batch
// (bench/list_responder.h). A toggle is Space posted to the list, a sort a click posted to the
// 名前 header; each is timed from the message posted until the answer has been given, neither
// the list nor the dialog has anything left to paint and its thread has handled what was sent.
// Usage: tavrik-list-change-timer.exe RUNS WARMUP ROWS FIRST MAP (tavrik.exe beside this one)
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "bench/list_responder.h"
#include "bench/win32_startup/map_drop.h"
#include "platform/win32/window/win32_dialog_window.h"
#include "platform/win32/window/win32_window_backend.h"
#include "res/resources.h"

namespace {

using tavrik::bench::Fastest;
using tavrik::bench::Median;
using tavrik::bench::Milliseconds;
using tavrik::bench::NothingToPaint;
using tavrik::bench::Now;
using tavrik::bench::Poll;

// One change of the list: ms from the message posted to the answer shown; negative on a failure.
double TimeChange(HWND dialog, HWND list, tavrik::bench::CListResponder& responder, bool sort)
{
    ::SendMessageW(dialog, WM_NULL, 0, 0);
    Poll([&] { return NothingToPaint(dialog, list); });
    ::Sleep(20);
    const int answered = responder.answers;
    const LARGE_INTEGER start = Now();
    if (sort) {
        auto* header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
        RECT name{};
        ::SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&name));
        const LPARAM at = MAKELPARAM((name.left + name.right) / 2, (name.top + name.bottom) / 2);
        ::PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(header, WM_LBUTTONUP, 0, at);
    } else {
        ::PostMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
    }
    if (!Poll([&] { return responder.answers > answered; })) return -1;
    if (!Poll([&] { return NothingToPaint(dialog, list); })) return -1;
    ::SendMessageW(dialog, WM_NULL, 0, 0);
    return Milliseconds(start, Now());
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: tavrik-list-change-timer.exe RUNS WARMUP ROWS FIRST MAP\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    const int warmup = std::max(0, _wtoi(argv[2]));
    const int rows = std::max(2, _wtoi(argv[3]));
    const std::wstring first = argv[4];
    const std::wstring map = argv[5];
    const std::wstring program = L"\"" + tavrik::bench::Beside(L"tavrik.exe") + L"\" \"" + first + L"\"";

    tavrik::win32::CWin32WindowBackend backend;
    tavrik::bench::CListResponder responder(rows);
    auto made = backend.CreateDialogWindow(tavrik::MapDialogTemplate(), responder, nullptr);
    if (made == nullptr) return 1;
    auto* window = static_cast<tavrik::win32::CWin32DialogWindow*>(made.get());
    responder.window = window;
    window->SetRows(tavrik::IDC_MAP_POINTS, responder.rows);
    window->FitColumns(tavrik::IDC_MAP_POINTS);
    std::vector<int> all;
    for (int row = 0; row < rows; ++row) all.push_back(row);
    window->SetSelectedRows(tavrik::IDC_MAP_POINTS, all);
    window->SetFocus(tavrik::IDC_MAP_POINTS);
    HWND dialog = window->Handle();
    HWND list = ::GetDlgItem(dialog, tavrik::IDC_MAP_POINTS);

    std::vector<double> toggles, sorts, drops;
    bool failed = false;
    std::thread timer([&] {
        Poll([&] { return ::IsWindowVisible(dialog) != FALSE; });
        // The drop's rows: the 250 points and the one of FIRST.
        for (int i = -warmup; i < runs && !failed; ++i) {
            double toggle = 0, sort = 0;
            std::vector<double> drop;
            if (i % 2 == 0) {
                toggle = TimeChange(dialog, list, responder, false);
                sort = TimeChange(dialog, list, responder, true);
                drop = tavrik::bench::TimeDrop(program, map, rows + 1);
            } else {
                drop = tavrik::bench::TimeDrop(program, map, rows + 1);
                sort = TimeChange(dialog, list, responder, true);
                toggle = TimeChange(dialog, list, responder, false);
            }
            failed = toggle < 0 || sort < 0 || drop.empty();
            if (failed || i < 0) continue;
            toggles.push_back(toggle);
            sorts.push_back(sort);
            drops.push_back(drop[2]);
        }
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    window->RunModal();
    timer.join();
    if (failed || drops.empty()) {
        std::fprintf(stderr, "a toggle, a sort or a drop failed\n");
        return 1;
    }
    std::vector<double> toggleRatios, sortRatios;
    for (std::size_t i = 0; i < drops.size(); ++i) {
        toggleRatios.push_back(toggles[i] / drops[i]);
        sortRatios.push_back(sorts[i] / drops[i]);
    }
    std::printf("runs %d (after %d warm-up rounds), %d rows\n", runs, warmup, rows);
    std::printf("toggle of every row's check, to shown: median %.1f ms (fastest %.1f)\n", Median(toggles), Fastest(toggles));
    std::printf("sort by a header click, to shown:      median %.1f ms (fastest %.1f)\n", Median(sorts), Fastest(sorts));
    std::printf("drop of MAP to shown and idle:         median %.1f ms (fastest %.1f)\n", Median(drops), Fastest(drops));
    std::printf("toggle / drop (paired median) %.2f, sort / drop (paired median) %.2f\n", Median(toggleRatios),
                Median(sortRatios));
    return 0;
}

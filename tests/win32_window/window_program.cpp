/*
 * Starts tavrik.exe from this test's own folder and works it from outside through Win32 calls.
 * Windows are found by enumerating the top-level ones and matching process id, visibility and
 * caption, and the handle found then goes into the helpers for input, text, drops and screenshots.
 * Key and mouse helpers bring the target to the front before sending, because SendInput feeds the
 * desktop's input stream and names no window. Where a message carries a pointer that Windows does
 * not translate between processes, the data is placed in the target's own memory. The foreground
 * window, pointer and keyboard are shared by the whole desktop, so input calls must not overlap.
 */
#include "tests/win32_window/window_program.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "tests/win32_window/png_writer.h"

namespace tavrik::testing {

namespace {

using namespace std::chrono_literals;

// Criteria and result of one search, passed through the LPARAM of EnumWindows. The caption is
// borrowed from the caller, which is enough because the enumeration ends before FindProgramWindow
// returns.
struct FoundWindow {
    DWORD processId;
    const std::wstring* caption;
    HWND other;
    HWND window;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<FoundWindow*>(lParam);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    // TRUE continues the enumeration. The process test comes before the caption is read, since
    // reading it sends a message that can wait up to 5 seconds on an unrelated window.
    if (owner != search->processId || window == search->other || !::IsWindowVisible(window)) return TRUE;
    if (WindowTextOf(window) != *search->caption) return TRUE;
    search->window = window;
    // FALSE stops at the first match. EnumWindows then returns FALSE as well, so search.window,
    // not its result, tells whether something was found.
    return FALSE;
}

HWND FindProgramWindow(DWORD processId, const std::wstring& caption, HWND other)
{
    FoundWindow search{processId, &caption, other, nullptr};
    ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.window;
}

INPUT KeyInput(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

void SendInputs(std::vector<INPUT> inputs)
{
    for (INPUT& input : inputs) {
        ::SendInput(1, &input, sizeof(INPUT));
        // A user's keys come apart in time; the program takes each before the next.
        std::this_thread::sleep_for(30ms);
    }
}

} // namespace

// The condition is tested before the clock, so it runs at least once even with a zero timeout. The
// clock is read only between tests, so a slow condition can overrun the limit.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
}

CWindowProgram::CWindowProgram(const std::wstring& commandLine, const std::wstring& folder)
{
    // The quotes keep a folder with spaces in one argument. The string must be writable, because
    // CreateProcessW may modify its command line buffer.
    std::wstring line = L"\"" + ProgramFolder() + L"tavrik.exe\"";
    if (!commandLine.empty()) line += L" " + commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        // Stays null when the start failed, which is what Started, Running, WaitForExit and the
        // destructor test. The process id in info is still needed for the window searches.
        process = info.hProcess;
        ::CloseHandle(info.hThread);
    }
}

CWindowProgram::~CWindowProgram()
{
    if (process == nullptr) return;
    // TerminateProcess returns before the process is gone; the wait gives it up to 5 seconds to
    // end and let go of its files.
    if (Running()) {
        ::TerminateProcess(process, 255);
        ::WaitForSingleObject(process, 5000);
    }
    ::CloseHandle(process);
}

HWND CWindowProgram::WaitForWindow(const std::wstring& caption, HWND other) const
{
    HWND found = nullptr;
    WaitFor([&] { return (found = FindProgramWindow(info.dwProcessId, caption, other)) != nullptr; });
    return found;
}

bool CWindowProgram::WaitUntilGone(const std::wstring& caption, HWND other) const
{
    // Also true at once when the window has not appeared yet, so wait for it with WaitForWindow
    // first.
    return WaitFor([&] { return FindProgramWindow(info.dwProcessId, caption, other) == nullptr; });
}

// A wait of 0 ms only polls: the handle is signalled once the process has ended, so a timeout
// means it still runs.
bool CWindowProgram::Running() const { return process != nullptr && ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

int CWindowProgram::WaitForExit() const
{
    // -1 also stands for a program that never started.
    if (process == nullptr || ::WaitForSingleObject(process, 20000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    ::GetExitCodeProcess(process, &code);
    return static_cast<int>(code);
}

void MakeForeground(HWND window)
{
    if (::GetForegroundWindow() != window) ::SetForegroundWindow(window);
    // Keys sent before the switch takes effect would go to the window in front until then. The
    // handle must be a top-level window: a child is never the foreground window, so passing one
    // would use up the whole 5 seconds.
    WaitFor([&] { return ::GetForegroundWindow() == window; }, 5s);
}

void CWindowProgram::Press(HWND window, std::initializer_list<WORD> keys) const { PressKeys(window, keys); }

void CWindowProgram::Type(HWND window, const std::wstring& text) const { TypeText(window, text); }

void PressKeys(HWND window, std::initializer_list<WORD> keys)
{
    MakeForeground(window);
    constexpr WORD kAlt = CWindowProgram::kAlt;
    constexpr WORD kShift = CWindowProgram::kShift;
    constexpr WORD kCtrl = CWindowProgram::kCtrl;
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        const bool alt = (key & kAlt) != 0;
        const bool shift = (key & kShift) != 0;
        const bool ctrl = (key & kCtrl) != 0;
        // The flags lie above the virtual-key codes, which fit in one byte, so masking leaves the
        // plain key. For example kCtrl | kShift | 'S' is 0x6053 and becomes Ctrl down, Shift down,
        // S down, S up, Shift up, Ctrl up.
        const WORD code = static_cast<WORD>(key & ~(kAlt | kShift | kCtrl));
        if (ctrl) inputs.push_back(KeyInput(VK_CONTROL, false));
        if (alt) inputs.push_back(KeyInput(VK_MENU, false));
        if (shift) inputs.push_back(KeyInput(VK_SHIFT, false));
        inputs.push_back(KeyInput(code, false));
        inputs.push_back(KeyInput(code, true));
        // Modifiers are released in reverse order after each key, so the next key in the list
        // starts with none held.
        if (shift) inputs.push_back(KeyInput(VK_SHIFT, true));
        if (alt) inputs.push_back(KeyInput(VK_MENU, true));
        if (ctrl) inputs.push_back(KeyInput(VK_CONTROL, true));
    }
    SendInputs(std::move(inputs));
}

namespace {

// A pointer move to `point` of the window's client area, in the absolute units of SendInput.
INPUT PointerAt(HWND window, POINT point)
{
    ::ClientToScreen(window, &point);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute coordinates run from 0 to 65535 across the primary screen, and half the width is
    // added to round instead of truncating. With a width of 1920, x = 0 gives 0, x = 960 gives
    // 32785 and x = 1919 gives 65535. The LL keeps the product in 64 bits.
    input.mi.dx = static_cast<LONG>((point.x * 65535LL + ::GetSystemMetrics(SM_CXSCREEN) / 2) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = static_cast<LONG>((point.y * 65535LL + ::GetSystemMetrics(SM_CYSCREEN) / 2) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

INPUT Button(DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return input;
}

} // namespace

void MovePointerTo(HWND window, POINT point)
{
    // Only a top-level window can be in the foreground, while the point stays relative to
    // `window`, which may be a control inside it.
    MakeForeground(::GetAncestor(window, GA_ROOT));
    SendInputs({PointerAt(window, point)});
}

void ClickAt(HWND window, POINT point, MouseClick click)
{
    MakeForeground(::GetAncestor(window, GA_ROOT));
    std::vector<INPUT> inputs{PointerAt(window, point)};
    const bool right = click == MouseClick::Right;
    // A double click is two full press and release pairs. SendInputs pauses 30 ms after each
    // event, so the second press follows the first by about 60 ms, inside the default double-click
    // time of 500 ms.
    const int presses = click == MouseClick::Double ? 2 : 1;
    for (int i = 0; i < presses; ++i) {
        inputs.push_back(Button(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN));
        inputs.push_back(Button(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP));
    }
    SendInputs(std::move(inputs));
}

void TypeText(HWND window, const std::wstring& text)
{
    MakeForeground(window);
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        // With KEYEVENTF_UNICODE the character itself travels in wScan and wVk stays 0, so the
        // result does not depend on the keyboard layout. A character outside the basic plane is
        // sent as its two surrogates, each with its own down and up.
        input.ki.wScan = static_cast<WORD>(c);
        input.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(input);
        input.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInputs(std::move(inputs));
}

std::wstring WindowTextOf(HWND window)
{
    // Zeroed, so a window that is hung or does not answer in 5 seconds reads as empty. Texts
    // longer than 1023 characters are cut.
    wchar_t text[1024] = {};
    // WM_GETTEXT reaches the other process's window; GetWindowTextW would not ask its controls.
    ::SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                          5000, nullptr);
    return text;
}

std::wstring ControlText(HWND dialog, int id)
{
    HWND control = ::GetDlgItem(dialog, id);
    // A missing control and an empty one both give an empty string.
    return control ? WindowTextOf(control) : std::wstring();
}

std::wstring ListViewText(HWND list, int row, int column)
{
    // The item and its text in the memory of the list's process, which the message points into.
    DWORD processId = 0;
    ::GetWindowThreadProcessId(list, &processId);
    HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr) return {};
    constexpr int kLength = 512;
    // One block holds the LVITEMW followed directly by the text buffer. The structure has this
    // process's layout, so both processes must have the same bitness.
    auto* remote = static_cast<std::uint8_t*>(
        ::VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kLength * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
    std::wstring text;
    if (remote != nullptr) {
        LVITEMW item{};
        item.iSubItem = column;
        // An address in the list's process, not to be dereferenced here.
        item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
        item.cchTextMax = kLength;
        wchar_t copied[kLength] = {};
        if (::WriteProcessMemory(process, remote, &item, sizeof(item), nullptr)) {
            ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
            // SendMessageW returns only after the list has handled the message, so the text is
            // already in place.
            if (::ReadProcessMemory(process, remote + sizeof(LVITEMW), copied, sizeof(copied), nullptr)) {
                copied[kLength - 1] = L'\0';
                text = copied;
            }
        }
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(process);
    return text;
}

std::wstring MessageBoxText(HWND box)
{
    std::wstring text;
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[64] = {};
        ::GetClassNameW(child, className, static_cast<int>(std::size(className)));
        if (std::wstring(className) != L"Static") continue;
        const std::wstring part = WindowTextOf(child);
        // A static without text adds no blank line.
        if (part.empty()) continue;
        if (!text.empty()) text += L"\n";
        text += part;
    }
    return text;
}

int FocusedControl(HWND dialog)
{
    GUITHREADINFO thread{};
    thread.cbSize = sizeof(thread);
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &thread)) return 0;
    // Climbs from the focused window to the direct child of the dialog, so focus in the edit field
    // inside a combo box reports the combo box's id. Focus on the dialog itself or outside it
    // gives 0.
    for (HWND focused = thread.hwndFocus; focused != nullptr && focused != dialog; focused = ::GetParent(focused))
        if (::GetParent(focused) == dialog) return ::GetDlgCtrlID(focused);
    return 0;
}

bool SaveScreenshot(HWND window, const std::wstring& path) { return SaveScreenshot(window, nullptr, path); }

bool SaveScreenshot(HWND window, HWND popup, const std::wstring& path)
{
    // Painted in full before the screen is read: the window and its controls redraw now, and
    // the program has gone back to waiting for input.
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId)) {
        ::WaitForInputIdle(process, 5000);
        ::CloseHandle(process);
    }
    std::this_thread::sleep_for(300ms);
    RECT rect{};
    if (!::GetWindowRect(window, &rect)) return false;
    RECT popupRect{};
    // The union is the smallest rectangle around both: a window at (100,100)-(500,400) and a popup
    // at (450,380)-(650,420) give (100,100)-(650,420).
    if (popup != nullptr && ::GetWindowRect(popup, &popupRect)) ::UnionRect(&rect, &rect, &popupRect);
    // What the screen shows of it: a maximised window's frame lies beyond the screen's edges.
    const RECT screenRect{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::IntersectRect(&rect, &rect, &screenRect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // A window wholly off the screen leaves an empty intersection; this returns before any GDI
    // object is created.
    if (width <= 0 || height <= 0) return false;

    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height; // top-down rows
    format.bmiHeader.biPlanes = 1;
    // At 4 bytes a pixel the rows need no padding, so the loop below can index the image as one
    // run.
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    // Copies from the screen, so anything lying over the window is in the picture too. GdiFlush
    // then completes batched drawing before the bits are read directly.
    const bool copied = ::BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != FALSE;
    ::GdiFlush();

    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    for (int i = 0; i < width * height; ++i) {
        // The bitmap stores blue, green, red and an unused byte; the order is turned round for
        // WritePng.
        rgb.push_back(pixels[i * 4 + 2]);
        rgb.push_back(pixels[i * 4 + 1]);
        rgb.push_back(pixels[i * 4 + 0]);
    }
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return copied && WritePng(path, width, height, rgb);
}

bool PostDrop(HWND window, const std::vector<std::wstring>& paths)
{
    std::vector<std::uint8_t> drop(sizeof(DROPFILES), 0);
    auto* header = reinterpret_cast<DROPFILES*>(drop.data());
    // Offset from the start of the block to the first name. The header is filled in before the
    // names are added, because growing the vector may move it and leave `header` dangling.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    for (const std::wstring& path : paths) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(path.c_str());
        drop.insert(drop.end(), bytes, bytes + (path.size() + 1) * sizeof(wchar_t));
    }
    // An extra null character ends the list. For the paths "a" and "bc" the block is 20 bytes of
    // header, 4 and 6 bytes of names and 2 more, 32 in all.
    drop.insert(drop.end(), sizeof(wchar_t), 0);

    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr) return false;
    void* remote = ::VirtualAllocEx(process, nullptr, drop.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    const bool written = remote && ::WriteProcessMemory(process, remote, drop.data(), drop.size(), nullptr);
    ::CloseHandle(process);
    // The message is only queued, so true does not mean the drop was handled. The block is left
    // allocated because the program reads it later.
    return written && ::PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
}

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // Keeps the last separator: C:\t\tests.exe becomes C:\t\. With no separator, npos + 1 wraps to
    // 0 and the result is empty.
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return folder;
}

} // namespace tavrik::testing

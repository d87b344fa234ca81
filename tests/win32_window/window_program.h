#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace tavrik::testing {

// tavrik.exe started as a user starts it, with a command line, and worked with the keyboard
// (SendInput, so the keys travel the way a keyboard's do). Windows are found by their caption
// among the program's visible top-level windows. A program still running at the end is ended.
class CWindowProgram {
public:
    // `commandLine` is what follows the program's quoted path; `folder` the current folder.
    CWindowProgram(const std::wstring& commandLine, const std::wstring& folder);
    ~CWindowProgram();
    CWindowProgram(const CWindowProgram&) = delete;
    CWindowProgram& operator=(const CWindowProgram&) = delete;

    bool Started() const { return process != nullptr; }

    // The program's visible top-level window with this caption other than `other`, null when
    // none appears in time.
    HWND WaitForWindow(const std::wstring& caption, HWND other = nullptr) const;
    // True once no such window is left.
    bool WaitUntilGone(const std::wstring& caption, HWND other = nullptr) const;
    // The exit code once the program has ended, -1 when it still runs after the timeout.
    int WaitForExit() const;
    bool Running() const;

    // Keys pressed and released in order (virtual-key codes), to `window` made the foreground
    // window first. A code with kAlt, kShift or kCtrl added: that key with Alt, Shift or Ctrl held.
    void Press(HWND window, std::initializer_list<WORD> keys) const;
    // Typed characters.
    void Type(HWND window, const std::wstring& text) const;

    static constexpr WORD kAlt = 0x8000;
    static constexpr WORD kShift = 0x4000;
    static constexpr WORD kCtrl = 0x2000;

private:
    PROCESS_INFORMATION info{};
    HANDLE process = nullptr;
};

// Press and Type of CWindowProgram, for windows of any process (this one's too): `window` is
// made the foreground window first.
void PressKeys(HWND window, std::initializer_list<WORD> keys);
void TypeText(HWND window, const std::wstring& text);
void MakeForeground(HWND window);
// The mouse, as a user moves and clicks it: at `point` of `window`'s client area, the window
// made the foreground window first.
enum class MouseClick { Left, Right, Double };
void ClickAt(HWND window, POINT point, MouseClick click = MouseClick::Left);
void MovePointerTo(HWND window, POINT point);

// Waits until `condition` holds (true) or the time is up (false).
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Texts of another process's windows.
std::wstring WindowTextOf(HWND window);
std::wstring ControlText(HWND dialog, int id);
// The text of a list view's cell.
std::wstring ListViewText(HWND list, int row, int column);
// The texts of a message box's static controls, joined by line breaks: its message.
std::wstring MessageBoxText(HWND box);
// The id of the control that has the keyboard focus in the window's thread, 0 when none.
int FocusedControl(HWND dialog);

// Posts WM_DROPFILES to the window with a drop of `paths` built in its process's memory, where
// the shell would have built it. False when the drop could not be posted.
bool PostDrop(HWND window, const std::vector<std::wstring>& paths);

// Saves what the screen shows of the window as a PNG file; with a popup of it (a tooltip, a
// menu), of both.
bool SaveScreenshot(HWND window, const std::wstring& path);
bool SaveScreenshot(HWND window, HWND popup, const std::wstring& path);

// The folder of this test program (and of tavrik.exe), with a '\' at its end.
std::wstring ProgramFolder();

} // namespace tavrik::testing

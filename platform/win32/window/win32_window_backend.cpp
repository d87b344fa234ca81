#include "platform/win32/window/win32_window_backend.h"

#include <windows.h>
#include <commctrl.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/window/win32_dialog_window.h"
#include "platform/win32/window/win32_file_dialog.h"

namespace tavrik::win32 {

namespace {

// A null window, or one that is not a CWin32DialogWindow, gives a null handle, which makes the new
// window unowned.
HWND HandleOf(IWindow* window)
{
    auto* dialog = dynamic_cast<CWin32DialogWindow*>(window);
    return dialog ? dialog->Handle() : nullptr;
}

} // namespace

CWin32WindowBackend::CWin32WindowBackend()
{
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_LISTVIEW_CLASSES
                                 | ICC_TAB_CLASSES}; // the last for tooltips
    ::InitCommonControlsEx(&controls);
}

std::unique_ptr<IWindow> CWin32WindowBackend::CreateDialogWindow(const DialogTemplate& dialogTemplate,
                                                                 IWindowEvents& events, IWindow* owner)
{
    // The window keeps references to the template and the events, so both must outlive it.
    auto window = std::make_unique<CWin32DialogWindow>(dialogTemplate, events, HandleOf(owner),
                                                       ::GetModuleHandleW(nullptr));
    // The constructor reports failure only through a null handle; the half-made object is
    // destroyed here.
    if (window->Handle() == nullptr) return nullptr;
    return window;
}

void CWin32WindowBackend::ShowMessageBox(IWindow* owner, const std::string& text, const std::string& caption,
                                         MessageIcon icon)
{
    const UINT style = MB_OK | (icon == MessageIcon::Warning ? MB_ICONEXCLAMATION : 0);
    ::MessageBoxW(HandleOf(owner), Utf8ToWide(text).c_str(), Utf8ToWide(caption).c_str(), style);
}

int CWin32WindowBackend::AskMessageBox(IWindow* owner, const std::string& text, const std::string& caption,
                                       MessageIcon icon, MessageButtons buttons)
{
    const UINT style = (buttons == MessageButtons::YesNo ? MB_YESNO : MB_OKCANCEL)
                       | (icon == MessageIcon::Warning ? MB_ICONEXCLAMATION : 0);
    const int answer = ::MessageBoxW(HandleOf(owner), Utf8ToWide(text).c_str(), Utf8ToWide(caption).c_str(), style);
    // The layer's answers are the system's own ids.
    if (buttons == MessageButtons::YesNo) return answer == IDYES ? IDYES : IDNO;
    return answer == IDOK ? IDOK : IDCANCEL;
}

std::optional<std::string> CWin32WindowBackend::RunFileDialog(IWindow* owner, const FileDialogOptions& options)
{
    return RunWin32FileDialog(HandleOf(owner), options);
}

std::vector<std::string> CWin32WindowBackend::RunOpenFilesDialog(IWindow* owner, const FileDialogOptions& options)
{
    return RunWin32OpenFilesDialog(HandleOf(owner), options);
}

} // namespace tavrik::win32

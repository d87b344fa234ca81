// The floor of the start-up benchmark: a bare Win32 dialog from a resource with the converter
// window's controls, set up as the converter sets them up (icons, system-menu item, title,
// the 17 voice rows, the up-down control, the path fields), nothing else.
#include <windows.h>
#include <commctrl.h>

#include <initializer_list>

namespace {

// The list order is the row order in the combo box, because the rows are appended one by one. Row
// 1, the second entry, is the one selected at the start.
constexpr const wchar_t* kVoices[] = {
    L"音声無し", L"ファンファーレ", L"チャイム", L"サイレン", L"アラーム", L"怪獣",
    L"まもなく登録地点です", L"まもなく予定の地点です", L"まもなく集合地点です",
    L"まもなく設定ポイントです", L"まもなく休憩地点です", L"まもなくミステリー地点です",
    L"まもなく秘密の地点です", L"まもなく友人宅です", L"まもなく恋人宅です",
    L"まもなくおすすめ地点です", L"まもなく危険地点です",
};

INT_PTR CALLBACK FloorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        HINSTANCE instance = ::GetModuleHandleW(nullptr);
        // Zeroed, so that a string that fails to load leaves an empty menu text.
        wchar_t about[64] = {};
        ::LoadStringW(instance, 101, about, 64);
        // FALSE gets the window's own copy of the system menu, which can be changed without
        // touching other windows.
        HMENU systemMenu = ::GetSystemMenu(dialog, FALSE);
        ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(systemMenu, MF_STRING, 0x0010, about);
        for (bool big : {true, false}) {
            const int size = ::GetSystemMetrics(big ? SM_CXICON : SM_CXSMICON);
            // LR_SHARED leaves the icon to the system, so nothing here destroys it.
            auto* icon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(128), IMAGE_ICON, size, size, LR_SHARED));
            ::SendMessageW(dialog, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
        ::SetWindowTextW(dialog, L"tavrik");
        for (const wchar_t* voice : kVoices)
            ::SendDlgItemMessageW(dialog, 1022, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(voice));
        ::SendDlgItemMessageW(dialog, 1022, CB_SETCURSEL, 1, 0);
        ::SendDlgItemMessageW(dialog, 1020, UDM_SETBUDDY, reinterpret_cast<WPARAM>(::GetDlgItem(dialog, 1010)), 0);
        ::SendDlgItemMessageW(dialog, 1020, UDM_SETRANGE32, 1, 180);
        ::SendDlgItemMessageW(dialog, 1020, UDM_SETPOS32, 0, 1);
        ::SetDlgItemTextW(dialog, 1000, L"");
        ::SetDlgItemTextW(dialog, 1001, L"");
        return TRUE;
    }
    // The timer's WM_CLOSE ends up here too: the default dialog handling turns it into an IDCANCEL
    // command, so without this branch the process would stay open.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        ::EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

int main()
{
    // The up-down class has to be registered before the dialog is created, since a template with
    // an unregistered control class fails to open.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&controls);
    // Modal: it returns only after EndDialog, and the button's ID becomes the exit code, 2 for
    // IDCANCEL.
    return static_cast<int>(::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(102), nullptr, &FloorProc, 0));
}

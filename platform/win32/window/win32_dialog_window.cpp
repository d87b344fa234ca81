/*
 * Runs one dialog as a real Win32 window. The constructor makes it hidden from a template and ties
 * the object to the window through DWLP_USER; DialogProc finds the object there and OnMessage
 * sorts the messages, handing the user's actions to `events` only while ReceivesInput holds.
 * RunModal shows the window and pumps messages until EndModal is called. The control methods look
 * a control up by id and kind through Control(), so a call for a wrong id or kind has no effect.
 * Changes made by the program itself are marked with `quiet`, to tell them from the user's.
 */
#include "platform/win32/window/win32_dialog_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <new>

#include "platform/win32/wide_text.h"
#include "platform/win32/window/dialog_template_image.h"

namespace tavrik::win32 {

namespace {

// The kinds of control an operation is meant for. Control() compares the template's kind with such
// a list and gives null for others, which keeps a message from reaching a window class that would
// read its number differently.
constexpr std::initializer_list<ControlKind> kTextKinds{
    ControlKind::Edit,       ControlKind::PushButton,  ControlKind::DefaultPushButton, ControlKind::GroupBox,
    ControlKind::StaticText, ControlKind::RadioButton, ControlKind::CheckBox};
constexpr std::initializer_list<ControlKind> kEditKind{ControlKind::Edit};
constexpr std::initializer_list<ControlKind> kComboKind{ControlKind::ComboBox};
constexpr std::initializer_list<ControlKind> kUpDownKind{ControlKind::UpDown};
constexpr std::initializer_list<ControlKind> kFocusKinds{
    ControlKind::Edit,    ControlKind::PushButton,  ControlKind::DefaultPushButton, ControlKind::ComboBox,
    ControlKind::ListBox, ControlKind::ReportList, ControlKind::RadioButton,       ControlKind::CheckBox};
constexpr std::initializer_list<ControlKind> kButtonKinds{ControlKind::PushButton, ControlKind::DefaultPushButton,
                                                          ControlKind::RadioButton, ControlKind::CheckBox};
constexpr std::initializer_list<ControlKind> kCheckKinds{ControlKind::RadioButton, ControlKind::CheckBox};
constexpr std::initializer_list<ControlKind> kListBoxKind{ControlKind::ListBox};
constexpr std::initializer_list<ControlKind> kReportKind{ControlKind::ReportList};

// The list view has its own alignment values, unlike the style bits of edit fields and static
// texts.
int ListViewAlign(TextAlign align)
{
    switch (align) {
    case TextAlign::Centre: return LVCFMT_CENTER;
    case TextAlign::Right: return LVCFMT_RIGHT;
    case TextAlign::Left: break;
    }
    return LVCFMT_LEFT;
}

// Empty for a null window, so callers may pass on the result of Control() untested.
std::string WindowText(HWND window)
{
    if (window == nullptr) return {};
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return {};
    // The length leaves out the closing zero, which GetWindowTextW writes too: 5 units need a
    // buffer of 6. The length may also come out larger than the text, so the string is then cut to
    // what was really copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return WideToUtf8(text);
}

// A dropped file's full path, whatever its length.
std::string DroppedPath(HDROP drop, UINT index)
{
    // Without a buffer the call returns the length needed, the closing zero not counted.
    const UINT length = ::DragQueryFileW(drop, index, nullptr, 0);
    std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
    const UINT copied = ::DragQueryFileW(drop, index, path.data(), length + 1);
    path.resize(copied);
    return WideToUtf8(path);
}

} // namespace

// On failure `hwnd` stays null: Control() then finds nothing and RunModal returns IDCANCEL at
// once. The steps after the creation need a live window, and the menu comes before the measuring
// so that the frame's size includes it.
CWin32DialogWindow::CWin32DialogWindow(const DialogTemplate& dialogTemplate, IWindowEvents& events, HWND owner,
                                       HINSTANCE instance)
    : dialogTemplate(dialogTemplate), events(events), owner(owner), instance(instance)
{
    // Built as hidden whatever the template says: the window is shown by RunModal, after the
    // caller has filled the controls. The image has to live until the creation call returns.
    const std::vector<std::uint16_t> image = BuildDialogTemplateImage(dialogTemplate, true);
    hwnd = ::CreateDialogIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(image.data()), owner,
                                        &CWin32DialogWindow::DialogProc, reinterpret_cast<LPARAM>(this));
    if (hwnd == nullptr) return;
    AttachMenu();
    SetUpReportLists();
    SetUpTooltips();
    if (dialogTemplate.style.acceptFiles) ::DragAcceptFiles(hwnd, TRUE);
    RECT frame{};
    ::GetWindowRect(hwnd, &frame);
    // The whole frame in pixels, as WM_GETMINMAXINFO wants it; the user cannot drag a resizable
    // dialog smaller than it was made.
    minimumSize = {frame.right - frame.left, frame.bottom - frame.top};
    RECT client{};
    ::GetClientRect(hwnd, &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    // LayOutControls measures growth from here.
    baseClientSize = {client.right, client.bottom};
}

// The window's pointer to this object is cleared before the window is destroyed: destroying sends
// further messages, and DialogProc must find null then instead of an object being taken apart.
CWin32DialogWindow::~CWin32DialogWindow()
{
    if (hwnd != nullptr) {
        // Procedure and id 1 must be the pair given to SetWindowSubclass in SetUpReportLists, or
        // the subclass is not found and stays.
        for (const auto& [id, state] : reportLists)
            if (HWND list = ::GetDlgItem(hwnd, id)) ::RemoveWindowSubclass(list, &CWin32DialogWindow::ListProc, 1);
        if (tooltip != nullptr) ::DestroyWindow(tooltip);
        ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        ::DestroyWindow(hwnd); // the menu goes with it
    }
}

void CWin32DialogWindow::AttachMenu()
{
    if (dialogTemplate.menu == nullptr) return;
    // Popups are filled first and then hung into the bar. Once SetMenu has attached the bar the
    // window owns it with its popups, so no handle is kept here.
    HMENU bar = ::CreateMenu();
    for (const PopupMenuTemplate& popup : dialogTemplate.menu->popups) {
        HMENU menu = ::CreatePopupMenu();
        for (const MenuItemTemplate& item : popup.items)
            ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(item.commandId), Utf8ToWide(item.text).c_str());
        ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), Utf8ToWide(popup.text).c_str());
    }
    // The menu bar takes its height from the client area; the window grows by as much, so
    // that the client area keeps the template's size.
    RECT before{};
    ::GetClientRect(hwnd, &before);
    ::SetMenu(hwnd, bar);
    RECT after{};
    ::GetClientRect(hwnd, &after);
    RECT frame{};
    ::GetWindowRect(hwnd, &frame);
    // A client area of 300 pixels before and 280 after means that the bar took 20, and the frame
    // grows by 20.
    const int grow = (before.bottom - before.top) - (after.bottom - after.top);
    if (grow > 0)
        ::SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grow,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWin32DialogWindow::SetUpReportLists()
{
    for (const ControlTemplate& control : dialogTemplate.controls) {
        if (control.kind != ControlKind::ReportList) continue;
        HWND list = ::GetDlgItem(hwnd, control.id);
        if (list == nullptr) continue;
        // The value is passed twice, as the mask of bits to change and as their new state, so
        // other extended styles stay as they are.
        const DWORD extended = LVS_EX_FULLROWSELECT | (control.style.checkBoxes ? LVS_EX_CHECKBOXES : 0);
        ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
        // Makes the empty entry for this list; the destructor goes through these entries to find
        // the subclassed windows.
        reportLists[control.id];
        ::SetWindowSubclass(list, &CWin32DialogWindow::ListProc, 1, reinterpret_cast<DWORD_PTR>(this));
        for (std::size_t i = 0; i < control.columns.size(); ++i) {
            const ListColumnTemplate& column = control.columns[i];
            // Template widths are dialog units. MapDialogRect turns them into pixels by the
            // dialog's own font: 80 units at an average character width of 6 pixels are 80 * 6 / 4
            // = 120.
            RECT width{0, 0, column.width, 0};
            ::MapDialogRect(hwnd, &width);
            std::wstring title = Utf8ToWide(column.title);
            LVCOLUMNW header{};
            header.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
            // The first column of a list view is always left-aligned.
            header.fmt = i == 0 ? LVCFMT_LEFT : ListViewAlign(column.align);
            header.cx = width.right;
            header.pszText = title.data();
            // Column i shows sub-item i, which is where InsertRow puts the text of the same index.
            header.iSubItem = static_cast<int>(i);
            ::SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&header));
        }
    }
}

INT_PTR CALLBACK CWin32DialogWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(window, DWLP_USER, lParam);
        auto* self = reinterpret_cast<CWin32DialogWindow*>(lParam);
        // Set here already, because CreateDialogIndirectParamW has not returned yet and messages
        // handled in the meantime use `hwnd`.
        self->hwnd = window;
        return FALSE; // the shell sets the focus itself
    }
    // Null for messages that come before WM_INITDIALOG and for those sent after the destructor has
    // cleared the pointer; both are left to the dialog manager.
    auto* self = reinterpret_cast<CWin32DialogWindow*>(::GetWindowLongPtrW(window, DWLP_USER));
    if (self == nullptr) return FALSE;
    // The dialogs' handlers catch what they raise themselves; what the backend allocates on the
    // way to them (the paths of a drop) may still run out of memory, which must not be raised
    // through the system's code that called this procedure. Told in a message box of texts that
    // need no memory of ours.
    try {
        return self->OnMessage(message, wParam, lParam);
    } catch (const std::bad_alloc&) {
        ::MessageBoxW(window, L"メモリーが足りません", L"tavrik", MB_OK | MB_ICONWARNING);
        return TRUE;
    }
}

// TRUE tells the dialog manager that the message is dealt with, FALSE leaves it to the default
// handling.
INT_PTR CWin32DialogWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: return OnCommandMessage(wParam, lParam) ? TRUE : FALSE;
    case WM_SYSCOMMAND: return OnSysCommandMessage(wParam) ? TRUE : FALSE;
    case WM_DROPFILES: OnDropFilesMessage(reinterpret_cast<HDROP>(wParam)); return TRUE;
    case WM_PAINT: return PaintIconic() ? TRUE : FALSE;
    // One of the few messages whose answer is the return value itself; without a big icon it is 0,
    // and the default applies.
    case WM_QUERYDRAGICON: return reinterpret_cast<INT_PTR>(bigIcon);
    case WM_NOTIFY: OnNotifyMessage(*reinterpret_cast<const NMHDR*>(lParam)); return FALSE;
    case WM_CONTEXTMENU: return OnContextMenuMessage(reinterpret_cast<HWND>(wParam), lParam) ? TRUE : FALSE;
    case kListEventsMessage: DeliverListEvents(); return TRUE;
    case WM_GETMINMAXINFO:
        // A width of 0 counts as not measured yet: the resize in AttachMenu can send this message
        // before the constructor has set the minimum.
        if (!dialogTemplate.style.resizable || minimumSize.cx == 0) return FALSE;
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {minimumSize.cx, minimumSize.cy};
        return TRUE;
    case WM_SIZE:
        // A minimised window reports a client area without size, which would squeeze the controls
        // together.
        if (dialogTemplate.style.resizable && wParam != SIZE_MINIMIZED) LayOutControls(LOWORD(lParam), HIWORD(lParam));
        return FALSE;
    default: return FALSE;
    }
}

bool CWin32DialogWindow::OnCommandMessage(WPARAM wParam, LPARAM lParam)
{
    // The low word holds the id, the high word the notification code, whose meaning depends on the
    // control's class. That is why the tests below check the kind and compare the window handle as
    // well as the code.
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Menu items and the dialog manager's Enter and Esc come without a control window (or from
    // the button they press); of the controls' own notifications only a button's click and the
    // choice of a row in a combo box that asks for it count.
    const bool fromMenuOrKeys = lParam == 0;
    const bool buttonClick = code == BN_CLICKED && Control(id, kButtonKinds) == reinterpret_cast<HWND>(lParam);
    const ControlTemplate* control = dialogTemplate.FindControl(id);
    const bool comboChange = code == CBN_SELCHANGE && control != nullptr && control->style.notifyChange
                             && Control(id, kComboKind) == reinterpret_cast<HWND>(lParam);
    // The user's change of an edit field's text; the backend's own changes come while quiet.
    const bool editChange = code == EN_CHANGE && quiet == 0 && control != nullptr && control->style.notifyChange
                            && Control(id, kEditKind) == reinterpret_cast<HWND>(lParam);
    // Other notifications go to the default handling. One that counts is reported as handled even
    // when ReceivesInput turns it away, so it is dropped and not processed elsewhere.
    if (!fromMenuOrKeys && !buttonClick && !comboChange && !editChange) return false;
    if (ReceivesInput()) events.OnCommand(id);
    return true;
}

bool CWin32DialogWindow::OnSysCommandMessage(WPARAM wParam)
{
    // The system uses the low four bits of the command for itself: 0xF063 & 0xFFF0 gives 0xF060,
    // which is SC_CLOSE.
    const unsigned command = static_cast<unsigned>(wParam & 0xFFF0);
    const unsigned id = static_cast<unsigned>(wParam);
    if (command == SC_CLOSE) {
        // Taken from the default handling in any case, so the close box does not close the window
        // itself; the receiver of the event decides and calls EndModal if it agrees.
        if (ReceivesInput()) events.OnSysCommand(SC_CLOSE);
        return true;
    }
    // Items added by AppendSystemMenuItem are known by their id, compared with and without the low
    // four bits.
    if (systemMenuIds.count(id) == 0 && systemMenuIds.count(command) == 0) return false; // moving, minimising, ...
    if (ReceivesInput()) events.OnSysCommand(id);
    return true;
}

void CWin32DialogWindow::OnDropFilesMessage(HDROP drop)
{
    std::vector<std::string> paths;
    // The index 0xFFFFFFFF asks for the number of files. The paths are copied before DragFinish,
    // which frees the drop's memory.
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) paths.push_back(DroppedPath(drop, i));
    ::DragFinish(drop);
    // The handler runs after the drop is released, so it may open a dialog of its own without
    // holding the drop's memory.
    if (dialogTemplate.style.acceptFiles && ReceivesInput() && !paths.empty()) events.OnDropFiles(paths);
}

bool CWin32DialogWindow::PaintIconic()
{
    if (!::IsIconic(hwnd) || bigIcon == nullptr) return false;
    // Where the window itself is drawn minimised, it shows the big icon in its middle.
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(hwnd, &paint);
    ::SendMessageW(hwnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client{};
    ::GetClientRect(hwnd, &client);
    // The added 1 rounds an odd remainder up: for a 32-pixel icon in 37 pixels, (37 - 32 + 1) / 2
    // = 3.
    const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc, x, y, bigIcon);
    ::EndPaint(hwnd, &paint);
    return true;
}

// `ended` closes the gap between EndModal and the loop's end, in which further commands could
// still arrive. The window is disabled while a dialog that has it as owner runs its own RunModal.
bool CWin32DialogWindow::ReceivesInput() const
{
    // Only the window whose modal loop runs, and not while a window above it is modal.
    return inModalLoop && !ended && ::IsWindowEnabled(hwnd);
}

void CWin32DialogWindow::CentreOverOwner()
{
    RECT ownerRect{};
    RECT rect{};
    if (!::GetWindowRect(owner, &ownerRect) || !::GetWindowRect(hwnd, &rect)) return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // With an owner from 100 to 900 and a dialog 300 wide, x is 100 + (800 - 300) / 2 = 350.
    int x = ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2;
    int y = ownerRect.top + (ownerRect.bottom - ownerRect.top - height) / 2;
    // Kept on the owner's monitor, within what the task bar leaves of it.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& area = monitor.rcWork;
        // On an area from 0 to 1920, a dialog 300 wide wanted at 1800 moves to 1620. The left and
        // top limits are applied last, so a dialog larger than the area keeps its upper left
        // corner, with the title, in view.
        x = std::max<int>(area.left, std::min<int>(x, area.right - width));
        y = std::max<int>(area.top, std::min<int>(y, area.bottom - height));
    }
    ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Blocks until EndModal or WM_QUIT and returns the result; the window is then hidden, not
// destroyed, and may be run again. An EndModal made before this call is forgotten, since `ended`
// starts afresh.
int CWin32DialogWindow::RunModal()
{
    if (hwnd == nullptr) return IDCANCEL;
    ended = false;
    // An owner that was disabled already is not ours to enable afterwards, so it is left as it is.
    const bool disableOwner = owner != nullptr && ::IsWindowEnabled(owner);
    if (disableOwner) ::EnableWindow(owner, FALSE);
    if (owner != nullptr) CentreOverOwner();
    ::ShowWindow(hwnd, SW_SHOWNORMAL);
    ::SetForegroundWindow(hwnd);
    // Carries out the last SetFocus made while the window was hidden. It has to follow ShowWindow,
    // as a hidden window cannot take the focus.
    if (HWND focus = ::GetDlgItem(hwnd, pendingFocus); pendingFocus != 0 && focus != nullptr) ::SetFocus(focus);
    pendingFocus = 0;

    inModalLoop = true;
    MSG message{};
    bool quit = false;
    while (!ended) {
        // No window filter: the messages of the thread's other windows, the owner's painting among
        // them, must go on being served. The result is 0 for WM_QUIT and -1 for an error, and both
        // leave the loop.
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            quit = true;
            break;
        }
        // Handles Tab, arrows, Enter and Esc, and dispatches what it takes for the dialog by
        // itself; dispatching such a message again would deliver it twice.
        if (!::IsDialogMessageW(hwnd, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    inModalLoop = false;
    // This loop has consumed WM_QUIT. Posted again, it also ends the loop of an owner that is
    // running modally, and so on outwards.
    if (quit) {
        ::PostQuitMessage(static_cast<int>(message.wParam)); // for the loop below this one
        endResult = IDCANCEL;
    }

    // The owner comes back before this window goes, so that it is the one activated.
    if (disableOwner) ::EnableWindow(owner, TRUE);
    ::ShowWindow(hwnd, SW_HIDE);
    return endResult;
}

// May be called from inside an event handler: it only notes the result, and RunModal does the rest
// once the current message is finished. The posted message is needed because GetMessageW sleeps on
// an empty queue, while `ended` is tested between messages.
void CWin32DialogWindow::EndModal(int result)
{
    ended = true;
    endResult = result;
    if (hwnd != nullptr) ::PostMessageW(hwnd, WM_NULL, 0, 0); // wakes the loop
}

void CWin32DialogWindow::SetTitle(const std::string& text)
{
    if (hwnd != nullptr) ::SetWindowTextW(hwnd, Utf8ToWide(text).c_str());
}

std::string CWin32DialogWindow::GetTitle() const { return WindowText(hwnd); }

void CWin32DialogWindow::SetIcon(int iconId, bool big)
{
    if (hwnd == nullptr) return;
    const int size = ::GetSystemMetrics(big ? SM_CXICON : SM_CXSMICON);
    // LR_SHARED leaves the icon with the system, so it must not be destroyed here. The big one is
    // remembered for PaintIconic and WM_QUERYDRAGICON.
    auto* icon = static_cast<HICON>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON, size, size, LR_SHARED));
    if (icon == nullptr) return;
    if (big) bigIcon = icon;
    ::SendMessageW(hwnd, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

bool CWin32DialogWindow::HasSystemMenu() const
{
    return hwnd != nullptr && (::GetWindowLongW(hwnd, GWL_STYLE) & WS_SYSMENU) != 0;
}

void CWin32DialogWindow::AppendSystemMenuSeparator()
{
    if (HMENU menu = HasSystemMenu() ? ::GetSystemMenu(hwnd, FALSE) : nullptr) ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
}

void CWin32DialogWindow::AppendSystemMenuItem(unsigned id, const std::string& text)
{
    // FALSE asks for the window's own copy of the system menu, which may be changed; TRUE would
    // put the standard menu back and lose the added items.
    HMENU menu = HasSystemMenu() ? ::GetSystemMenu(hwnd, FALSE) : nullptr;
    if (menu == nullptr) return;
    ::AppendMenuW(menu, MF_STRING, id, Utf8ToWide(text).c_str());
    // OnSysCommandMessage reports the ids in this set besides SC_CLOSE, so an item missing here
    // would do nothing when chosen.
    systemMenuIds.insert(id);
}

// The one gate to the controls: null when the window was not made, the template has no such id, or
// the control's kind is not among `kinds`.
HWND CWin32DialogWindow::Control(int id, std::initializer_list<ControlKind> kinds) const
{
    const ControlTemplate* control = dialogTemplate.FindControl(id);
    if (hwnd == nullptr || control == nullptr) return nullptr;
    if (std::find(kinds.begin(), kinds.end(), control->kind) == kinds.end()) return nullptr;
    return ::GetDlgItem(hwnd, id);
}

// Gives 0 when there is no such control. Where 0 is also a real answer, as with the index of a
// row, the caller fetches the control itself and returns its own error value.
LRESULT CWin32DialogWindow::Send(int id, std::initializer_list<ControlKind> kinds, UINT message, WPARAM wParam,
                                 LPARAM lParam) const
{
    HWND control = Control(id, kinds);
    return control ? ::SendMessageW(control, message, wParam, lParam) : 0;
}

void CWin32DialogWindow::SetControlText(int id, const std::string& text)
{
    // Setting a text makes an edit field send EN_CHANGE before the call returns. While this guard
    // lives `quiet` is not 0, and OnCommandMessage does not take the change for the user's.
    const CQuiet quietly(quiet);
    if (HWND control = Control(id, kTextKinds)) ::SetWindowTextW(control, Utf8ToWide(text).c_str());
    // A combo box is not among kTextKinds, because only one with an edit field has a text that can
    // be set; for a plain list SetCurSel chooses the row.
    const ControlTemplate* combo = dialogTemplate.FindControl(id);
    if (combo != nullptr && combo->kind == ControlKind::ComboBox && combo->style.dropDownEdit)
        ::SetWindowTextW(Control(id, kComboKind), Utf8ToWide(text).c_str());
}

std::string CWin32DialogWindow::GetControlText(int id) const
{
    if (HWND control = Control(id, kTextKinds)) return WindowText(control);
    return WindowText(Control(id, kComboKind)); // a list shows its current row
}

// On a hidden window the wish is only noted, and a later call replaces an earlier one.
void CWin32DialogWindow::SetFocus(int id)
{
    HWND control = Control(id, kFocusKinds);
    if (control == nullptr) return;
    if (::IsWindowVisible(hwnd))
        ::SetFocus(control);
    else
        pendingFocus = id; // a hidden window takes no focus; RunModal gives it
}

// Before the window is shown it answers with the noted id, so that it agrees with SetFocus. 0
// means that no control of this dialog has the focus.
int CWin32DialogWindow::GetFocus() const
{
    if (hwnd == nullptr) return 0;
    if (!::IsWindowVisible(hwnd)) return pendingFocus;
    // The control itself, or the window holding it (the edit field inside a combo box).
    for (HWND focused = ::GetFocus(); focused != nullptr && focused != hwnd; focused = ::GetParent(focused)) {
        // With the focus in a combo box's edit field the first round finds the combo box as
        // parent, not the dialog; the second starts from the combo box and returns its id.
        if (::GetParent(focused) == hwnd) return ::GetDlgCtrlID(focused);
    }
    return 0;
}

// Positions count UTF-16 units, not the bytes of the UTF-8 text. 0 and -1 select the whole text.
void CWin32DialogWindow::SetEditSel(int id, int start, int end)
{
    Send(id, kEditKind, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void CWin32DialogWindow::ScrollCaret(int id) { Send(id, kEditKind, EM_SCROLLCARET, 0, 0); }

int CWin32DialogWindow::AddListItem(int id, const std::string& text)
{
    HWND combo = Control(id, kComboKind);
    if (combo == nullptr) return CB_ERR;
    const std::wstring row = Utf8ToWide(text);
    // The index -1 appends at the end and, unlike CB_ADDSTRING, does not sort. The result is the
    // new row's index, or negative on failure.
    return static_cast<int>(::SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(row.c_str())));
}

void CWin32DialogWindow::ClearListItems(int id) { Send(id, kComboKind, CB_RESETCONTENT, 0, 0); }

int CWin32DialogWindow::GetListCount(int id) const
{
    return static_cast<int>(Send(id, kComboKind, CB_GETCOUNT, 0, 0));
}

// An index of -1 clears the choice. The message sends no CBN_SELCHANGE, so no guard is needed.
void CWin32DialogWindow::SetCurSel(int id, int index)
{
    Send(id, kComboKind, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Does not go through Send, whose 0 for a missing control would look like the first row.
int CWin32DialogWindow::GetCurSel(int id) const
{
    HWND combo = Control(id, kComboKind);
    return combo ? static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0)) : CB_ERR;
}

void CWin32DialogWindow::SetUpDownBuddy(int id, int buddyId)
{
    HWND buddy = Control(buddyId, kEditKind);
    // Taking a buddy can change the edit field's text, which must not count as typing.
    const CQuiet quietly(quiet);
    if (buddy != nullptr) Send(id, kUpDownKind, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
}

// Set the range before the position: a position outside it is moved to the nearest end, so 250 in
// a range of 0 to 100 becomes 100. The 32-bit messages are used throughout, as the older ones hold
// 16 bits.
void CWin32DialogWindow::SetUpDownRange(int id, int lower, int upper)
{
    Send(id, kUpDownKind, UDM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

void CWin32DialogWindow::SetUpDownPos(int id, int pos)
{
    const CQuiet quietly(quiet); // the buddy shows the number
    Send(id, kUpDownKind, UDM_SETPOS32, 0, static_cast<LPARAM>(pos));
}

// The flag is true when the buddy's text is no number within the range, and also when there is no
// such control; the position is then not to be relied on.
UpDownReading CWin32DialogWindow::GetUpDownPos(int id)
{
    HWND upDown = Control(id, kUpDownKind);
    if (upDown == nullptr) return {0, true};
    BOOL error = FALSE;
    const auto pos = static_cast<int>(::SendMessageW(upDown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)));
    return {pos, error != FALSE};
}

// Returns the index the row really got, or -1. A list box shows the first text only; a report list
// takes one text per column.
int CWin32DialogWindow::InsertRow(int id, int row, const std::vector<std::string>& texts)
{
    const int count = GetRowCount(id);
    // Out of range means append: with 3 rows, -1 and 9 both become 3, while 1 stays 1.
    const int at = row < 0 || row > count ? count : row;
    if (HWND list = Control(id, kListBoxKind)) {
        const std::wstring text = Utf8ToWide(texts.empty() ? std::string() : texts.front());
        const auto index = ::SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(at),
                                          reinterpret_cast<LPARAM>(text.c_str()));
        return index < 0 ? -1 : static_cast<int>(index);
    }
    HWND report = Control(id, kReportKind);
    if (report == nullptr) return -1;
    const CQuiet quietly(quiet);
    std::wstring first = Utf8ToWide(texts.empty() ? std::string() : texts.front());
    LVITEMW item{};
    // Inserting sets the first column only; the loop at the end fills the others, which need an
    // existing row.
    item.mask = LVIF_TEXT;
    item.iItem = at;
    item.pszText = first.data();
    const auto index = static_cast<int>(::SendMessageW(report, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (index < 0) return -1;
    // Our own copy of the rows, kept in the control's order: InsertRow, DeleteRow and ClearRows
    // each change both, and an index must mean the same row in the two.
    std::vector<ShownRow>& shown = reportLists[id].rows;
    ShownRow added;
    for (const std::string& text : texts) added.texts.push_back(Utf8ToWide(text));
    // Goes in at the index the control reported, held to the copy's size so that the iterator
    // stays in range.
    shown.insert(shown.begin() + std::min<std::ptrdiff_t>(index, static_cast<std::ptrdiff_t>(shown.size())), std::move(added));
    for (std::size_t i = 1; i < texts.size(); ++i) {
        std::wstring text = Utf8ToWide(texts[i]);
        LVITEMW sub{};
        sub.iSubItem = static_cast<int>(i);
        sub.pszText = text.data();
        ::SendMessageW(report, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
    }
    return index;
}

// A row out of range is ignored. Send passes over the kind that does not fit, so just one of the
// two delete messages is sent.
void CWin32DialogWindow::DeleteRow(int id, int row)
{
    if (row < 0 || row >= GetRowCount(id)) return;
    const CQuiet quietly(quiet);
    Send(id, kListBoxKind, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    if (Control(id, kReportKind) == nullptr) return;
    Send(id, kReportKind, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    std::vector<ShownRow>& shown = reportLists[id].rows;
    if (static_cast<std::size_t>(row) < shown.size()) shown.erase(shown.begin() + row);
}

void CWin32DialogWindow::ClearRows(int id)
{
    const CQuiet quietly(quiet);
    Send(id, kListBoxKind, LB_RESETCONTENT, 0, 0);
    if (Control(id, kReportKind) == nullptr) return;
    Send(id, kReportKind, LVM_DELETEALLITEMS, 0, 0);
    // Without this the old texts would stay in front of the rows inserted next.
    reportLists[id].rows.clear();
}

// 0 for a control that is no list, which makes DeleteRow ignore each index and SetSelectedRow
// treat it as not valid.
int CWin32DialogWindow::GetRowCount(int id) const
{
    if (HWND list = Control(id, kListBoxKind)) return static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    return static_cast<int>(Send(id, kReportKind, LVM_GETITEMCOUNT, 0, 0));
}

// A row that does not exist clears the selection. In a report list the old selection is taken away
// first, because where several rows may be selected a new one would merely join them.
void CWin32DialogWindow::SetSelectedRow(int id, int row)
{
    const bool valid = row >= 0 && row < GetRowCount(id);
    if (HWND list = Control(id, kListBoxKind)) {
        ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(valid ? row : -1), 0); // scrolls it into view
        return;
    }
    HWND report = Control(id, kReportKind);
    if (report == nullptr) return;
    const CQuiet quietly(quiet);
    LVITEMW state{};
    // The mask names the bits to change; with `state` 0 they are cleared, below with both set the
    // row is selected and focused. Other state bits, such as a check mark, are untouched.
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = 0;
    ::SendMessageW(report, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state)); // every row
    if (!valid) return;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(report, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    ::SendMessageW(report, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

int CWin32DialogWindow::GetSelectedRow(int id) const
{
    if (HWND list = Control(id, kListBoxKind)) {
        const auto row = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
        return row < 0 ? -1 : static_cast<int>(row);
    }
    HWND report = Control(id, kReportKind);
    if (report == nullptr) return -1;
    // The search starts after the given index, so -1 includes row 0. Of several selected rows the
    // first is returned, and -1 when there is none.
    return static_cast<int>(::SendMessageW(report, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void CWin32DialogWindow::SetCheck(int id, bool checked)
{
    HWND button = Control(id, kCheckKinds);
    if (button == nullptr) return;
    ::SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    const ControlTemplate* control = dialogTemplate.FindControl(id);
    // The control is known to exist, as Control() has found it. Clearing a button leaves its group
    // alone. Buttons with the id -1 are passed over below, since that id does not tell one control
    // from another.
    if (!checked || control->kind != ControlKind::RadioButton) return;
    // BM_SETCHECK leaves the rest of the group alone; a user's click would not.
    for (const ControlTemplate& other : dialogTemplate.GroupOf(*control))
        if (other.kind == ControlKind::RadioButton && other.id != id && other.id != -1)
            if (HWND radio = ::GetDlgItem(hwnd, other.id)) ::SendMessageW(radio, BM_SETCHECK, BST_UNCHECKED, 0);
}

bool CWin32DialogWindow::GetCheck(int id) const
{
    // A missing control gives 0, which is BST_UNCHECKED, and so false.
    return Send(id, kCheckKinds, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Works for each kind of control, so it checks only that the template knows the id.
void CWin32DialogWindow::EnableControl(int id, bool enabled)
{
    if (hwnd == nullptr || dialogTemplate.FindControl(id) == nullptr) return;
    if (HWND control = ::GetDlgItem(hwnd, id)) ::EnableWindow(control, enabled ? TRUE : FALSE);
}

// Calls come in pairs around a bulk change: off before the rows go in, on after it.
void CWin32DialogWindow::SetRedraw(int id, bool redraw)
{
    if (hwnd == nullptr || dialogTemplate.FindControl(id) == nullptr) return;
    HWND control = ::GetDlgItem(hwnd, id);
    if (control == nullptr) return;
    // A list view drawn after every inserted row costs tens of milliseconds a row under Wine.
    ::SendMessageW(control, WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
    if (redraw)
        redrawOff.erase(id);
    else
        redrawOff.insert(id);
    // Turning drawing on again does not repaint what changed meanwhile, so the whole control is
    // marked for drawing.
    if (redraw) ::InvalidateRect(control, nullptr, TRUE);
}

bool CWin32DialogWindow::IsControlEnabled(int id) const
{
    if (hwnd == nullptr || dialogTemplate.FindControl(id) == nullptr) return false;
    HWND control = ::GetDlgItem(hwnd, id);
    // Tells the control's own state: it stays true while the dialog as a whole is disabled by one
    // above it.
    return control != nullptr && ::IsWindowEnabled(control) != FALSE;
}

// Places each control by its anchors, the percentage of the window's growth that each edge
// follows. Positions are worked out from the first layout, not from the previous one, so rounding
// does not add up over many resizes.
void CWin32DialogWindow::LayOutControls(int width, int height)
{
    if (baseRects.empty()) {
        // While the size is still the original one nothing is recorded, so the dialog can go on
        // arranging its controls.
        if (width == baseClientSize.cx && height == baseClientSize.cy) return;
        // The controls as the dialog has set them up (an up-down beside its buddy), found in
        // the template's order among the dialog's children, which the dialog manager made in
        // that order; a combo box by the height of its opened list, which moving it sets anew.
        std::size_t i = 0;
        for (HWND child = ::GetWindow(hwnd, GW_CHILD); child != nullptr && i < dialogTemplate.controls.size();
             child = ::GetWindow(child, GW_HWNDNEXT), ++i) {
            const ControlTemplate& control = dialogTemplate.controls[i];
            RECT rect{};
            ::GetWindowRect(child, &rect);
            ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&rect), 2);
            // The window's rectangle covers just the closed box. Moving with that height would
            // leave the opened list no room, so the template's height is used, turned into pixels.
            if (control.kind == ControlKind::ComboBox) {
                RECT full{0, 0, 0, control.rect.height};
                ::MapDialogRect(hwnd, &full);
                rect.bottom = rect.top + full.bottom;
            }
            baseWindows.push_back(child);
            // Entry i belongs to controls[i] and baseWindows[i]; the three are read by the same
            // index below.
            baseRects.push_back(rect);
        }
    }
    const int growX = width - baseClientSize.cx;
    const int growY = height - baseClientSize.cy;
    // The moves are collected and carried out together, so that the controls do not visibly travel
    // one by one. A failed step gives null, which ends the loop and skips the final call.
    HDWP moves = ::BeginDeferWindowPos(static_cast<int>(baseRects.size()));
    for (std::size_t i = 0; i < baseRects.size() && moves != nullptr; ++i) {
        const ControlAnchors& anchors = dialogTemplate.controls[i].anchors;
        const RECT& base = baseRects[i];
        // For 80 pixels of growth, left 50 and right 50 shift a control by 40 at the same width,
        // while left 0 and right 100 stretch it by 80. Multiplying before dividing keeps small
        // growths: 7 * 50 / 100 is 3.
        const int left = base.left + growX * anchors.left / 100;
        const int top = base.top + growY * anchors.top / 100;
        const int right = base.right + growX * anchors.right / 100;
        const int bottom = base.bottom + growY * anchors.bottom / 100;
        moves = ::DeferWindowPos(moves, baseWindows[i], nullptr, left, top, std::max(right - left, 0),
                                 std::max(bottom - top, 0), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (moves != nullptr) ::EndDeferWindowPos(moves);
    ::InvalidateRect(hwnd, nullptr, TRUE);
}

} // namespace tavrik::win32

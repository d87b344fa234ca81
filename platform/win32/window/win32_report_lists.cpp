// Report lists: list views with what the layer adds to them. The list view keeps the rows,
// checks and selection and does the mouse and most keys itself; a subclass of it takes the keys
// that mean something else here (Space sets the checks of every selected row, Ctrl+A, F2 and
// the dialog's command keys), keeps a focused row while it has the focus, and asks the tooltip
// for the cell under the pointer.
#include "platform/win32/window/win32_dialog_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace tavrik::win32 {

namespace {

constexpr std::initializer_list<ControlKind> kReportKind{ControlKind::ReportList};
constexpr std::initializer_list<ControlKind> kListBoxKind{ControlKind::ListBox};

// The state image of a list view's check box: 1 unchecked, 2 checked.
UINT CheckStateImage(bool checked) { return INDEXTOSTATEIMAGEMASK(checked ? 2 : 1); }

// Room the list view leaves around a cell's text, in pixels.
constexpr int kCellTextMargin = 12;
// Room a header leaves around its text and for its sort mark, in pixels at 96 dpi.
constexpr int kHeaderTextMargin = 16;
constexpr int kHeaderSortMarkWidth = 16;

std::wstring CellText(HWND list, int row, int column)
{
    std::wstring text(512, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    const auto length = ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
    return text;
}

void SetCellText(HWND list, int row, int column, std::wstring wide)
{
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = wide.data();
    ::SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

bool KeyDown(int virtualKey) { return ::GetKeyState(virtualKey) < 0; }

} // namespace

const ControlTemplate* CWin32DialogWindow::ReportListOf(HWND control) const
{
    if (control == nullptr || ::GetParent(control) != hwnd) return nullptr;
    const ControlTemplate* found = dialogTemplate.FindControl(::GetDlgCtrlID(control));
    return found != nullptr && found->kind == ControlKind::ReportList ? found : nullptr;
}

void CWin32DialogWindow::SetUpTooltips()
{
    if (reportLists.empty()) return;
    tooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, instance,
                                nullptr);
    if (tooltip == nullptr) return;
    ::SendMessageW(tooltip, WM_SETFONT, ::SendMessageW(hwnd, WM_GETFONT, 0, 0), FALSE);
    // Long paths on one line, up to the screen's width.
    ::SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, ::GetSystemMetrics(SM_CXSCREEN));
    for (const auto& [id, state] : reportLists) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd;
        tool.uId = reinterpret_cast<UINT_PTR>(::GetDlgItem(hwnd, id));
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        ::SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

LRESULT CALLBACK CWin32DialogWindow::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR self)
{
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(list, &CWin32DialogWindow::ListProc, 1);
        return ::DefSubclassProc(list, message, wParam, lParam);
    }
    return reinterpret_cast<CWin32DialogWindow*>(self)->OnListMessage(list, message, wParam, lParam);
}

LRESULT CWin32DialogWindow::OnListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    const ControlTemplate* control = ReportListOf(list);
    if (control == nullptr) return ::DefSubclassProc(list, message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN:
        if (OnListKey(list, *control, wParam)) return 0;
        // The focus shown on a row of a list without a selection is only shown: the keys move
        // from no row, as in a list that never had the focus (Down and Home select the first).
        if ((wParam == VK_UP || wParam == VK_DOWN || wParam == VK_HOME || wParam == VK_END || wParam == VK_PRIOR
             || wParam == VK_NEXT)
            && GetSelectedRows(control->id).empty() && FocusedRow(list) >= 0) {
            const CQuiet quietly(quiet);
            SetRowState(list, FocusedRow(list), 0, LVIS_FOCUSED);
        }
        break;
    case WM_CHAR:
        // Space has set the checks already; the list view would look for a row starting with it.
        if (wParam == L' ' && control->style.checkBoxes) return 0;
        break;
    case WM_SETFOCUS: {
        const LRESULT result = ::DefSubclassProc(list, message, wParam, lParam);
        // The focus shows on a row: the first selected one, or the first row.
        if (FocusedRow(list) < 0 && ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0) {
            const int selected = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
            SetRowState(list, std::max(selected, 0), LVIS_FOCUSED, LVIS_FOCUSED);
        }
        return result;
    }
    case WM_MOUSEMOVE: {
        // A new cell under the pointer: the tooltip asks for its text again.
        LVHITTESTINFO hit{};
        hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        ReportListState& state = reportLists[control->id];
        if ((hit.iItem != state.tipRow || hit.iSubItem != state.tipColumn) && tooltip != nullptr) {
            state.tipRow = hit.iItem;
            state.tipColumn = hit.iSubItem;
            ::SendMessageW(tooltip, TTM_POP, 0, 0);
        }
        break;
    }
    default: break;
    }
    return ::DefSubclassProc(list, message, wParam, lParam);
}

int CWin32DialogWindow::FocusedRow(HWND list) const
{
    return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void CWin32DialogWindow::SetRowState(HWND list, int row, UINT state, UINT mask) const
{
    LVITEMW item{};
    item.state = state;
    item.stateMask = mask;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

bool CWin32DialogWindow::OnListKey(HWND list, const ControlTemplate& control, WPARAM key)
{
    if (!ReceivesInput()) return false;
    const bool ctrl = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    const bool alt = KeyDown(VK_MENU);
    const int id = control.id;
    if (key == VK_SPACE && !ctrl && !alt && control.style.checkBoxes) {
        ToggleSelectedChecks(list, control);
        return true;
    }
    if (key == 'A' && ctrl && !shift && !alt && control.style.multipleSelection) {
        {
            const CQuiet quietly(quiet);
            SetRowState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
        }
        reportLists[id].selectionChanged = true;
        ScheduleListDelivery();
        return true;
    }
    if (key == VK_F2 && !ctrl && !shift && !alt) {
        const int row = FocusedRow(list);
        if (row >= 0) QueueListAction([this, id, row] { events.OnListEvent(id, {ListEventKind::EditRow, row, -1, {}}); });
        return true;
    }
    const AcceleratorKey pressed{static_cast<int>(key), ctrl, shift, alt};
    for (const ListCommand& command : reportLists[id].commands) {
        if (command.key.code == 0 || !(command.key == pressed)) continue;
        const int commandId = command.commandId;
        QueueListAction([this, commandId] { events.OnCommand(commandId); });
        return true;
    }
    return false;
}

void CWin32DialogWindow::ToggleSelectedChecks(HWND list, const ControlTemplate& control)
{
    // Every selected row takes the opposite of the focused row's check, as one change.
    std::vector<int> rows = GetSelectedRows(control.id);
    const int focused = FocusedRow(list);
    if (rows.empty() && focused >= 0) rows.push_back(focused);
    if (rows.empty()) return;
    const bool checked = !GetRowCheck(control.id, focused >= 0 ? focused : rows.front());
    {
        const CQuiet quietly(quiet);
        for (int row : rows) SetRowState(list, row, CheckStateImage(checked), LVIS_STATEIMAGEMASK);
    }
    ReportListState& state = reportLists[control.id];
    state.changedChecks.insert(rows.begin(), rows.end());
    ScheduleListDelivery();
}

void CWin32DialogWindow::OnNotifyMessage(const NMHDR& header)
{
    if (header.code == TTN_GETDISPINFOW && header.hwndFrom == tooltip && tooltip != nullptr) {
        auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
        auto* list = reinterpret_cast<HWND>(header.idFrom);
        const ControlTemplate* control = ReportListOf(list);
        tooltipText = control != nullptr ? TooltipOf(list, *control) : std::wstring();
        info.lpszText = tooltipText.data();
        info.szText[0] = L'\0';
        return;
    }
    const ControlTemplate* control = ReportListOf(header.hwndFrom);
    if (control == nullptr || quiet > 0) return;
    const int id = control->id;
    switch (header.code) {
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if ((change.uChanged & LVIF_STATE) == 0 || change.iItem < 0) return;
        ReportListState& state = reportLists[id];
        const UINT changed = change.uOldState ^ change.uNewState;
        // A row given its first check box (state image 0) is a new row, no change of the user's.
        if ((changed & LVIS_STATEIMAGEMASK) != 0 && (change.uOldState & LVIS_STATEIMAGEMASK) != 0)
            state.changedChecks.insert(change.iItem);
        if ((changed & LVIS_SELECTED) != 0) state.selectionChanged = true;
        ScheduleListDelivery();
        return;
    }
    case NM_DBLCLK: {
        const int row = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
        if (row >= 0) QueueListAction([this, id, row] { events.OnListEvent(id, {ListEventKind::EditRow, row, -1, {}}); });
        return;
    }
    case LVN_COLUMNCLICK: {
        const int column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem;
        if (control->style.sortHeader)
            QueueListAction([this, id, column] { events.OnListEvent(id, {ListEventKind::HeaderClicked, -1, column, {}}); });
        return;
    }
    default: return;
    }
}

bool CWin32DialogWindow::OnContextMenuMessage(HWND target, LPARAM position)
{
    const ControlTemplate* control = ReportListOf(target);
    if (control == nullptr) return false;
    const std::vector<ListCommand>& commands = reportLists[control->id].commands;
    if (std::none_of(commands.begin(), commands.end(), [](const ListCommand& c) { return !c.text.empty(); })) return false;
    if (!ReceivesInput()) return true;
    int row = -1;
    POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    if (position == -1) {
        // The context-menu key or Shift+F10: the focused row's menu, below it.
        row = FocusedRow(target);
        if (row < 0) row = static_cast<int>(::SendMessageW(target, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        if (row < 0) return true;
        ::SendMessageW(target, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        RECT bounds{};
        bounds.left = LVIR_BOUNDS;
        ::SendMessageW(target, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
        at = {bounds.left, bounds.bottom};
        ::ClientToScreen(target, &at);
    } else {
        LVHITTESTINFO hit{};
        hit.pt = at;
        ::ScreenToClient(target, &hit.pt);
        row = static_cast<int>(::SendMessageW(target, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (row < 0) return true;
        // A right click outside the selection selects the row under it alone.
        const auto selected = ::SendMessageW(target, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED);
        if ((selected & LVIS_SELECTED) == 0) {
            SetSelectedRow(control->id, row);
            reportLists[control->id].selectionChanged = true;
        }
    }
    DeliverListEvents(); // the selection first
    HMENU menu = ::CreatePopupMenu();
    for (const ListCommand& command : commands) {
        if (command.text.empty()) continue;
        std::string text = command.text;
        if (const std::string key = KeyText(command.key); !key.empty()) text += "\t" + key;
        ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(command.commandId), Utf8ToWide(text).c_str());
    }
    const int chosen = static_cast<int>(
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, hwnd, nullptr));
    ::DestroyMenu(menu);
    if (chosen != 0 && ReceivesInput()) events.OnCommand(chosen);
    return true;
}

std::wstring CWin32DialogWindow::TooltipOf(HWND list, const ControlTemplate& control)
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    LVHITTESTINFO hit{};
    hit.pt = cursor;
    ::ScreenToClient(list, &hit.pt);
    const int row = static_cast<int>(::SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (row < 0 || hit.iSubItem < 0) return {};
    const std::vector<ShownRow>& listed = reportLists[control.id].rows;
    if (static_cast<std::size_t>(row) < listed.size() && !listed[static_cast<std::size_t>(row)].tooltip.empty())
        return Utf8ToWide(listed[static_cast<std::size_t>(row)].tooltip);
    std::wstring text = CellText(list, row, hit.iSubItem);
    if (text.empty()) return {};
    RECT cell{};
    cell.top = hit.iSubItem;
    cell.left = LVIR_LABEL;
    ::SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    RECT client{};
    ::GetClientRect(list, &client);
    const auto width = static_cast<int>(::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
    // Cut by its column, or by the list's edge where the column runs past it.
    RECT shown{};
    ::IntersectRect(&shown, &cell, &client);
    return width + kCellTextMargin > shown.right - shown.left ? text : std::wstring();
}

void CWin32DialogWindow::QueueListAction(std::function<void()> action)
{
    listActions.push_back(std::move(action));
    ScheduleListDelivery();
}

void CWin32DialogWindow::ScheduleListDelivery()
{
    if (listDeliveryPosted) return;
    listDeliveryPosted = ::PostMessageW(hwnd, kListEventsMessage, 0, 0) != FALSE;
}

void CWin32DialogWindow::DeliverListEvents()
{
    listDeliveryPosted = false;
    std::vector<std::pair<int, ListEvent>> told;
    for (auto& [id, state] : reportLists) {
        if (!state.changedChecks.empty())
            told.push_back({id, {ListEventKind::ChecksChanged, -1, -1, {state.changedChecks.begin(), state.changedChecks.end()}}});
        if (state.selectionChanged) told.push_back({id, {ListEventKind::SelectionChanged, -1, -1, {}}});
        state.changedChecks.clear();
        state.selectionChanged = false;
    }
    std::vector<std::function<void()>> actions;
    actions.swap(listActions);
    for (const auto& [id, event] : told)
        if (ReceivesInput()) events.OnListEvent(id, event);
    for (const std::function<void()>& action : actions)
        if (ReceivesInput()) action();
}

// ---- The IWindow calls on report lists.

void CWin32DialogWindow::SetRows(int id, const std::vector<ListRow>& rows)
{
    const CQuiet quietly(quiet);
    const bool drawing = redrawOff.count(id) == 0;
    if (HWND list = Control(id, kListBoxKind)) {
        if (drawing) ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (const ListRow& row : rows) {
            const std::wstring text = Utf8ToWide(row.texts.empty() ? std::string() : row.texts.front());
            ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        if (drawing) {
            ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
            ::InvalidateRect(list, nullptr, TRUE);
        }
        return;
    }
    HWND list = Control(id, kReportKind);
    if (list == nullptr) return;
    const ControlTemplate& control = *dialogTemplate.FindControl(id);
    // Drawn once, when every row is in: a list view drawn after each row costs tens of
    // milliseconds a row under Wine.
    if (drawing) ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    ::SendMessageW(list, LVM_SETITEMCOUNT, rows.size(), 0);
    ReportListState& state = reportLists[id];
    state.rows.clear();
    state.rows.reserve(rows.size());
    for (const ListRow& row : rows) {
        ShownRow shown{{}, row.tooltip};
        for (std::size_t column = 0; column < row.texts.size() && column < control.columns.size(); ++column)
            shown.texts.push_back(Utf8ToWide(row.texts[column]));
        std::wstring first = shown.texts.empty() ? std::wstring() : shown.texts.front();
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(state.rows.size());
        item.pszText = first.data();
        if (control.style.checkBoxes) {
            item.mask |= LVIF_STATE;
            item.state = CheckStateImage(row.checked);
            item.stateMask = LVIS_STATEIMAGEMASK;
        }
        const auto index = static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        if (index < 0) break;
        // Wine takes no check box state with the inserted row.
        if (control.style.checkBoxes) SetRowState(list, index, CheckStateImage(row.checked), LVIS_STATEIMAGEMASK);
        for (std::size_t column = 1; column < shown.texts.size(); ++column)
            SetCellText(list, index, static_cast<int>(column), shown.texts[column]);
        state.rows.push_back(std::move(shown));
    }
    if (::GetFocus() == list && !rows.empty()) SetRowState(list, 0, LVIS_FOCUSED, LVIS_FOCUSED);
    if (drawing) {
        ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(list, nullptr, TRUE);
    }
}

void CWin32DialogWindow::SetRowTexts(int id, int row, const std::vector<std::string>& texts)
{
    if (row < 0 || row >= GetRowCount(id)) return;
    if (HWND list = Control(id, kListBoxKind)) {
        const bool selected = ::SendMessageW(list, LB_GETCURSEL, 0, 0) == row;
        const std::wstring text = Utf8ToWide(texts.empty() ? std::string() : texts.front());
        ::SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
        ::SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.c_str()));
        if (selected) ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        return;
    }
    HWND list = Control(id, kReportKind);
    if (list == nullptr) return;
    const CQuiet quietly(quiet);
    const std::size_t columns = dialogTemplate.FindControl(id)->columns.size();
    ShownRow& shown = reportLists[id].rows[static_cast<std::size_t>(row)];
    shown.texts.resize(columns);
    // Only the cells whose text changes: a row renumbered changes one cell of nine, and each
    // cell set is a round of messages through the list view.
    for (std::size_t column = 0; column < columns; ++column) {
        std::wstring text = Utf8ToWide(column < texts.size() ? texts[column] : std::string());
        if (text == shown.texts[column]) continue;
        shown.texts[column] = std::move(text);
        SetCellText(list, row, static_cast<int>(column), shown.texts[column]);
    }
}

void CWin32DialogWindow::SetRowCheck(int id, int row, bool checked)
{
    HWND list = Control(id, kReportKind);
    if (list == nullptr || !dialogTemplate.FindControl(id)->style.checkBoxes || row < 0 || row >= GetRowCount(id)) return;
    const CQuiet quietly(quiet);
    SetRowState(list, row, CheckStateImage(checked), LVIS_STATEIMAGEMASK);
}

bool CWin32DialogWindow::GetRowCheck(int id, int row) const
{
    HWND list = Control(id, kReportKind);
    if (list == nullptr || row < 0) return false;
    const auto state = ::SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
    return (static_cast<UINT>(state) & LVIS_STATEIMAGEMASK) == CheckStateImage(true);
}

void CWin32DialogWindow::SetSelectedRows(int id, const std::vector<int>& rows)
{
    HWND list = Control(id, kReportKind);
    if (list == nullptr) {
        SetSelectedRow(id, rows.empty() ? -1 : rows.front());
        return;
    }
    const CQuiet quietly(quiet);
    const int count = GetRowCount(id);
    std::vector<int> valid;
    for (int row : rows)
        if (row >= 0 && row < count) valid.push_back(row);
    if (!dialogTemplate.FindControl(id)->style.multipleSelection && valid.size() > 1) valid.resize(1);
    SetRowState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int row : valid) SetRowState(list, row, LVIS_SELECTED, LVIS_SELECTED);
    if (valid.empty()) return;
    SetRowState(list, valid.front(), LVIS_FOCUSED, LVIS_FOCUSED);
    ::SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(valid.front()), FALSE);
}

std::vector<int> CWin32DialogWindow::GetSelectedRows(int id) const
{
    HWND list = Control(id, kReportKind);
    if (list == nullptr) {
        const int row = GetSelectedRow(id);
        return row < 0 ? std::vector<int>{} : std::vector<int>{row};
    }
    std::vector<int> rows;
    for (auto row = ::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); row >= 0;
         row = ::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))
        rows.push_back(static_cast<int>(row));
    return rows;
}

void CWin32DialogWindow::SetColumnTitle(int id, int column, const std::string& title)
{
    HWND list = Control(id, kReportKind);
    if (list == nullptr || column < 0 || static_cast<std::size_t>(column) >= dialogTemplate.FindControl(id)->columns.size())
        return;
    std::wstring text = Utf8ToWide(title);
    LVCOLUMNW header{};
    header.mask = LVCF_TEXT;
    header.pszText = text.data();
    ::SendMessageW(list, LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
}

void CWin32DialogWindow::SetSortIndicator(int id, int column, SortOrder order)
{
    HWND list = Control(id, kReportKind);
    if (list == nullptr) return;
    auto* header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    const auto count = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        ::SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == column && order == SortOrder::Ascending) item.fmt |= HDF_SORTUP;
        if (i == column && order == SortOrder::Descending) item.fmt |= HDF_SORTDOWN;
        ::SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
}

void CWin32DialogWindow::FitColumns(int id)
{
    HWND list = Control(id, kReportKind);
    if (list == nullptr) return;
    const ControlTemplate& control = *dialogTemplate.FindControl(id);
    ReportListState& state = reportLists[id];
    auto* header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    HDC dc = ::GetDC(list);
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
    HGDIOBJ previousFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(list, WM_GETFONT, 0, 0)));
    // Drawn once, with every column at its new width.
    const bool drawing = redrawOff.count(id) == 0;
    if (drawing) ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    state.columnMargins.resize(control.columns.size(), -1);
    for (std::size_t i = 0; i < control.columns.size(); ++i) {
        const auto column = static_cast<WPARAM>(i);
        // The widest text as the list view measures it (in its font), with what the list view
        // adds around it: learnt once from its own fit, which measures every cell through the
        // list view each time (some 35 ms for the eight columns of 250 rows under Wine).
        int widest = 0;
        for (const ShownRow& row : state.rows) {
            if (i >= row.texts.size() || row.texts[i].empty()) continue;
            SIZE extent{};
            ::GetTextExtentPoint32W(dc, row.texts[i].c_str(), static_cast<int>(row.texts[i].size()), &extent);
            widest = std::max<int>(widest, extent.cx);
        }
        if (state.columnMargins[i] < 0 && widest > 0) {
            ::SendMessageW(list, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE);
            state.columnMargins[i] = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0)) - widest;
        }
        const int content = widest + std::max(state.columnMargins[i], 0);
        // The header's text with the header's margins (and its sort mark where it shows one):
        // Wine's own fit of the header cuts it.
        wchar_t title[256] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_FORMAT;
        item.pszText = title;
        item.cchTextMax = 256;
        ::SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
        const auto text = static_cast<int>(::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(title)));
        const int marks = (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) != 0 ? kHeaderSortMarkWidth : 0;
        const int heading = text + ::MulDiv(kHeaderTextMargin + marks, dpi, 96);
        ::SendMessageW(list, LVM_SETCOLUMNWIDTH, column, std::max(content, heading));
    }
    ::SelectObject(dc, previousFont);
    ::ReleaseDC(list, dc);
    if (drawing) {
        ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(list, nullptr, TRUE);
    }
}

void CWin32DialogWindow::SetListCommands(int id, const std::vector<ListCommand>& commands)
{
    if (Control(id, kReportKind) != nullptr) reportLists[id].commands = commands;
}

} // namespace tavrik::win32

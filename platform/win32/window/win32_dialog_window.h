#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/window/window_backend.h"

namespace tavrik::win32 {

// Posted to a dialog window to tell its dialog what the user did to its report lists.
inline constexpr UINT kListEventsMessage = WM_APP + 1;

// Marks the backend's own changes of controls, of which the dialog is told nothing.
class CQuiet {
public:
    explicit CQuiet(int& depth) : depth(depth) { ++depth; }
    ~CQuiet() { --depth; }
    CQuiet(const CQuiet&) = delete;
    CQuiet& operator=(const CQuiet&) = delete;

private:
    int& depth;
};

// A dialog window of the Win32 dialog manager, made from an in-memory template of the
// DialogTemplate: the dialog manager lays out the controls in dialog units of the template's
// font and does the keyboard navigation, the default button, Enter and Esc. The window is
// made hidden; RunModal shows it and runs a modal loop of its own with the owner disabled,
// so that the shell can set the window up between the two. Report lists are list views with
// what the layer adds to them (their keys, row menu, tooltips and notifications) in
// win32_report_lists.cpp; a resizable dialog moves its controls by their anchors.
class CWin32DialogWindow final : public IWindow {
public:
    CWin32DialogWindow(const DialogTemplate& dialogTemplate, IWindowEvents& events, HWND owner,
                       HINSTANCE instance);
    ~CWin32DialogWindow() override;
    CWin32DialogWindow(const CWin32DialogWindow&) = delete;
    CWin32DialogWindow& operator=(const CWin32DialogWindow&) = delete;

    // Null when the dialog manager refused the template.
    HWND Handle() const { return hwnd; }

    int RunModal() override;
    void EndModal(int result) override;

    void SetTitle(const std::string& text) override;
    std::string GetTitle() const override;
    void SetIcon(int iconId, bool big) override;

    bool HasSystemMenu() const override;
    void AppendSystemMenuSeparator() override;
    void AppendSystemMenuItem(unsigned id, const std::string& text) override;

    void SetControlText(int id, const std::string& text) override;
    std::string GetControlText(int id) const override;

    void SetFocus(int id) override;
    int GetFocus() const override;

    void SetEditSel(int id, int start, int end) override;
    void ScrollCaret(int id) override;

    int AddListItem(int id, const std::string& text) override;
    int GetListCount(int id) const override;
    void ClearListItems(int id) override;
    void SetCurSel(int id, int index) override;
    int GetCurSel(int id) const override;

    void SetUpDownBuddy(int id, int buddyId) override;
    void SetUpDownRange(int id, int lower, int upper) override;
    void SetUpDownPos(int id, int pos) override;
    UpDownReading GetUpDownPos(int id) override;

    int InsertRow(int id, int row, const std::vector<std::string>& texts) override;
    void DeleteRow(int id, int row) override;
    void ClearRows(int id) override;
    int GetRowCount(int id) const override;
    void SetSelectedRow(int id, int row) override;
    int GetSelectedRow(int id) const override;

    void SetCheck(int id, bool checked) override;
    bool GetCheck(int id) const override;
    void EnableControl(int id, bool enabled) override;
    void SetRedraw(int id, bool redraw) override;
    bool IsControlEnabled(int id) const override;

    void SetRows(int id, const std::vector<ListRow>& rows) override;
    void SetRowTexts(int id, int row, const std::vector<std::string>& texts) override;
    void SetRowCheck(int id, int row, bool checked) override;
    bool GetRowCheck(int id, int row) const override;
    void SetSelectedRows(int id, const std::vector<int>& rows) override;
    std::vector<int> GetSelectedRows(int id) const override;
    void SetColumnTitle(int id, int column, const std::string& title) override;
    void SetSortIndicator(int id, int column, SortOrder order) override;
    void FitColumns(int id) override;
    void SetListCommands(int id, const std::vector<ListCommand>& commands) override;

    // The tooltip window of the report lists, null when the template has none.
    HWND Tooltip() const { return tooltip; }

private:
    // What a list view does not keep itself.
    struct ShownRow {
        std::vector<std::wstring> texts; // as the list view holds them, for fitting the columns
        std::string tooltip;
    };
    struct ReportListState {
        std::vector<ShownRow> rows;
        // What the list view adds to a column's widest text, learnt from its own fit.
        std::vector<int> columnMargins;
        std::vector<ListCommand> commands;
        std::set<int> changedChecks;       // by the user, not yet told
        bool selectionChanged = false;
        int tipRow = -1;                   // the cell the tooltip was asked for
        int tipColumn = -1;
    };

    static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR self);
    LRESULT OnListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    // A key the layer gives a meaning in a list; true when it was one.
    bool OnListKey(HWND list, const ControlTemplate& control, WPARAM key);
    void OnNotifyMessage(const NMHDR& header);
    bool OnContextMenuMessage(HWND target, LPARAM position);
    void ToggleSelectedChecks(HWND list, const ControlTemplate& control);
    // The user's check and selection changes are told once the list view has finished with the
    // click or key, in one call per list; then the actions queued behind them.
    void QueueListAction(std::function<void()> action);
    void ScheduleListDelivery();
    void DeliverListEvents();
    const ControlTemplate* ReportListOf(HWND control) const;
    std::wstring TooltipOf(HWND list, const ControlTemplate& control);
    int FocusedRow(HWND list) const;
    void SetRowState(HWND list, int row, UINT state, UINT mask) const;
    void SetUpTooltips();
    // Resizable dialogs.
    void LayOutControls(int width, int height);
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnCommandMessage(WPARAM wParam, LPARAM lParam);
    bool OnSysCommandMessage(WPARAM wParam);
    void OnDropFilesMessage(HDROP drop);
    bool PaintIconic();

    void AttachMenu();
    // The report lists' columns in dialog units, and their whole-row selection.
    void SetUpReportLists();
    // An owned dialog opens centred over its owner.
    void CentreOverOwner();
    // The control's window when the template has a control of one of these kinds with the id.
    HWND Control(int id, std::initializer_list<ControlKind> kinds) const;
    LRESULT Send(int id, std::initializer_list<ControlKind> kinds, UINT message, WPARAM wParam,
                 LPARAM lParam) const;
    bool ReceivesInput() const;

    const DialogTemplate& dialogTemplate;
    IWindowEvents& events;
    HWND owner;
    HINSTANCE instance;
    HWND hwnd = nullptr;
    HICON bigIcon = nullptr;
    std::set<unsigned> systemMenuIds; // items appended to the system menu
    int pendingFocus = 0;             // the focus asked for while the window is hidden
    bool inModalLoop = false;
    bool ended = false;
    int endResult = IDCANCEL;

    std::map<int, ReportListState> reportLists; // by id
    std::vector<std::function<void()>> listActions;
    bool listDeliveryPosted = false;
    std::set<int> redrawOff;   // controls the dialog stopped drawing
    int quiet = 0;             // > 0 while the backend itself changes controls: nothing is told
    HWND tooltip = nullptr;
    std::wstring tooltipText;  // what the tooltip shows, kept while it shows it
    SIZE minimumSize{};        // the window at the template's size
    SIZE baseClientSize{};
    // The controls at the template's size, taken when the window first grows.
    std::vector<HWND> baseWindows;
    std::vector<RECT> baseRects;
};

} // namespace tavrik::win32

#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "platform/window/window_backend.h"

namespace tavrik::win32 {

// A dialog window of the Win32 dialog manager, made from an in-memory template of the
// DialogTemplate: the dialog manager lays out the controls in dialog units of the template's
// font and does the keyboard navigation, the default button, Enter and Esc. The window is
// made hidden; RunModal shows it and runs a modal loop of its own with the owner disabled,
// so that the shell can set the window up between the two.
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

private:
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
};

} // namespace tavrik::win32

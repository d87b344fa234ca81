#pragma once

#include <optional>
#include <string>

#include "platform/window/up_down.h"

namespace tavrik {

class IWindow;

// A control of an open dialog, addressed through the dialog's window by its id. Attached by
// DDX_Control when the dialog's window is made, detached when it goes; calls on a detached
// control do nothing.
class CDialogControl {
public:
    CDialogControl() = default;
    CDialogControl(const CDialogControl&) = delete;
    CDialogControl& operator=(const CDialogControl&) = delete;

    bool IsAttached() const { return window != nullptr; }
    int GetDlgCtrlID() const { return id; }

    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    // A plain focus move; the dialog's GotoDlgCtrl also selects an edit field's text.
    void SetFocus();

    void Attach(IWindow& dialogWindow, int controlId);
    void Detach();

protected:
    IWindow* window = nullptr;
    int id = 0;
};

class CEdit : public CDialogControl {
public:
    // Characters start..end; (0, -1) selects the whole text.
    void SetSel(int start, int end);
    void ScrollCaret();
};

class CComboBox : public CDialogControl {
public:
    int AddString(const std::string& text); // appends a row; its index
    int GetCount() const;
    void ResetContent(); // removes every row
    void SetCurSel(int index);
    int GetCurSel() const; // CB_ERR when no row is selected
};

class CSpinButtonCtrl : public CDialogControl {
public:
    void SetBuddy(int buddyId);
    void SetRange(int lower, int upper);
    void SetPos(int pos);
    // The position as the control reports it; `error` tells whether the buddy held a number
    // within the range (when not, the last valid position is reported).
    int GetPos(bool* error = nullptr) const;
    // The number in the buddy field as the user typed it, within the range or not; nothing when
    // the field holds no whole number (CUpDownModel::WholeNumber) or no buddy is set.
    std::optional<int> GetBuddyNumber() const;

private:
    int buddy = 0;
};

} // namespace tavrik

#include "platform/window/controls.h"

#include "platform/window/window_backend.h"
#include "platform/window/window_ids.h"

namespace tavrik {

void CDialogControl::Attach(IWindow& dialogWindow, int controlId)
{
    window = &dialogWindow;
    id = controlId;
}

// The id is kept, so GetDlgCtrlID still answers after the dialog has closed.
void CDialogControl::Detach() { window = nullptr; }

void CDialogControl::SetWindowText(const std::string& text)
{
    if (window) window->SetControlText(id, text);
}

std::string CDialogControl::GetWindowText() const { return window ? window->GetControlText(id) : std::string(); }

void CDialogControl::SetFocus()
{
    if (window) window->SetFocus(id);
}

void CEdit::SetSel(int start, int end)
{
    if (window) window->SetEditSel(id, start, end);
}

void CEdit::ScrollCaret()
{
    if (window) window->ScrollCaret(id);
}

int CComboBox::AddString(const std::string& text) { return window ? window->AddListItem(id, text) : CB_ERR; }

int CComboBox::GetCount() const { return window ? window->GetListCount(id) : 0; }

void CComboBox::ResetContent()
{
    if (window) window->ClearListItems(id);
}

void CComboBox::SetCurSel(int index)
{
    if (window) window->SetCurSel(id, index);
}

int CComboBox::GetCurSel() const { return window ? window->GetCurSel(id) : CB_ERR; }

void CSpinButtonCtrl::SetBuddy(int buddyId)
{
    buddy = buddyId;
    if (window) window->SetUpDownBuddy(id, buddyId);
}

std::optional<int> CSpinButtonCtrl::GetBuddyNumber() const
{
    if (!window || buddy == 0) return std::nullopt;
    return CUpDownModel::WholeNumber(window->GetControlText(buddy));
}

void CSpinButtonCtrl::SetRange(int lower, int upper)
{
    if (window) window->SetUpDownRange(id, lower, upper);
}

void CSpinButtonCtrl::SetPos(int pos)
{
    if (window) window->SetUpDownPos(id, pos);
}

int CSpinButtonCtrl::GetPos(bool* error) const
{
    // A detached control reports an error along with the position a default UpDownReading holds,
    // so callers should check `error` before using the result.
    UpDownReading reading;
    if (window)
        reading = window->GetUpDownPos(id);
    else
        reading.error = true;
    if (error) *error = reading.error;
    return reading.position;
}

} // namespace tavrik

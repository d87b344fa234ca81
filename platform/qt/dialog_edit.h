#pragma once

#include <QLineEdit>

namespace tavrik {

// A single-line edit field that behaves as a dialog's edit field: its selection survives a
// focus move to another control (the dialog may select a field's text and focus it in either
// order) but shows only while the field has the focus, as its caret does (CDialogStyle hides
// the caret of a field without the focus), and Tab into the field selects the whole text.
class CDialogEdit : public QLineEdit {
public:
    explicit CDialogEdit(QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Paints a selection in the highlight colours, or as the rest of the text.
    void ShowSelection(bool shown);
};

} // namespace tavrik

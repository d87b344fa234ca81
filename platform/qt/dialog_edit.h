#pragma once

#include <QLineEdit>

namespace tavrik {

// A single-line edit field that behaves as a dialog's edit field: its selection survives a
// focus move to another control (the dialog may select a field's text and focus it in either
// order), and Tab into the field selects the whole text.
class CDialogEdit : public QLineEdit {
public:
    explicit CDialogEdit(QWidget* parent) : QLineEdit(parent) {}

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace tavrik

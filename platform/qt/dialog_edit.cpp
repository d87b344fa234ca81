#include "platform/qt/dialog_edit.h"

#include <QFocusEvent>

namespace tavrik {

CDialogEdit::CDialogEdit(QWidget* parent) : QLineEdit(parent) { ShowSelection(false); }

void CDialogEdit::ShowSelection(bool shown)
{
    if (shown) {
        setPalette(QPalette()); // the inherited colours again
        return;
    }
    QPalette colours = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setBrush(group, QPalette::Highlight, colours.brush(group, QPalette::Base));
        colours.setBrush(group, QPalette::HighlightedText, colours.brush(group, QPalette::Text));
    }
    setPalette(colours);
}

void CDialogEdit::focusInEvent(QFocusEvent* event)
{
    ShowSelection(true);
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) selectAll();
}

void CDialogEdit::focusOutEvent(QFocusEvent* event)
{
    const int start = selectionStart();
    const int length = selectionLength();
    const bool caretAtStart = cursorPosition() == start;
    QLineEdit::focusOutEvent(event);
    // The focus only lent to a popup (the field's own menu, an opened list) or to another
    // window comes back to the field, which shows its selection on meanwhile.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        ShowSelection(false);
    if (start < 0 || length == 0 || hasSelectedText()) return;
    if (caretAtStart)
        setSelection(start + length, -length);
    else
        setSelection(start, length);
}

} // namespace tavrik

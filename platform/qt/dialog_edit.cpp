#include "platform/qt/dialog_edit.h"

#include <QFocusEvent>

namespace tavrik {

void CDialogEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) selectAll();
}

void CDialogEdit::focusOutEvent(QFocusEvent* event)
{
    const int start = selectionStart();
    const int length = selectionLength();
    const bool caretAtStart = cursorPosition() == start;
    QLineEdit::focusOutEvent(event);
    if (start < 0 || length == 0 || hasSelectedText()) return;
    if (caretAtStart)
        setSelection(start + length, -length);
    else
        setSelection(start, length);
}

} // namespace tavrik

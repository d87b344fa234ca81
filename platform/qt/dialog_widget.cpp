#include "platform/qt/dialog_widget.h"

#include <QCloseEvent>
#include <QContextMenuEvent>

#include "platform/qt/qt_dialog_window.h"
#include "platform/window/window_ids.h"

namespace tavrik {

CDialogWidget::CDialogWidget(IWindowEvents& events, QWidget* owner, Qt::WindowFlags flags)
    : QDialog(owner, flags), events(events)
{
}

void CDialogWidget::reject() { events.OnCommand(IDCANCEL); }

void CDialogWidget::closeEvent(QCloseEvent* event)
{
    // An accepted close event would make Qt hide the window.
    event->ignore();
    events.OnSysCommand(SC_CLOSE);
}

void CDialogWidget::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (onResized) onResized();
}

void CDialogClient::contextMenuEvent(QContextMenuEvent* event)
{
    if (!window.HasSystemMenu()) {
        // Ignored, the event goes on to the parent widget.
        event->ignore();
        return;
    }
    window.ShowSystemMenu(event->globalPos());
    event->accept();
}

} // namespace tavrik

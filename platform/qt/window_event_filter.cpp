/*
 * Handles events before the watched widget does: returning true ends an event here, false lets it
 * go on to the widget.
 */
#include "platform/qt/window_event_filter.h"

#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/qt/qt_dialog_window.h"

namespace tavrik {

std::vector<std::string> DroppedFilePaths(const QMimeData* mime)
{
    std::vector<std::string> paths;
    if (mime == nullptr || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls()) {
        // One address that is not a local file refuses the whole drag, dropping the paths gathered
        // so far.
        if (!url.isLocalFile()) return {};
        paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return paths;
}

bool CWindowEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        if (!acceptFiles) return false;
        // Qt derives its drag enter and drag move events from QDropEvent, so one cast serves both.
        auto* drag = static_cast<QDropEvent*>(event);
        if (DroppedFilePaths(drag->mimeData()).empty()) return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        if (!acceptFiles) return false;
        auto* drop = static_cast<QDropEvent*>(event);
        std::vector<std::string> paths = DroppedFilePaths(drop->mimeData());
        if (paths.empty()) return false;
        drop->acceptProposedAction();
        window.DeliverDroppedFiles(paths);
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) return false;
        const int upDown = window.UpDownOfBuddy(qobject_cast<QWidget*>(watched));
        // With 0 there is no control to step, and the key stays with the widget.
        if (upDown == 0) return false;
        // Up steps by +1 and Down by -1, the directions CUpDownArrows reports.
        window.StepUpDown(upDown, key->key() == Qt::Key_Up ? +1 : -1);
        return true;
    }
    default:
        return false;
    }
}

} // namespace tavrik

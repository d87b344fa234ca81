// The desktop program exactly as tavrik runs it, started with a map file (FIRST), given MAP by a
// drop on its map dialog once that dialog has been painted holding FIRST's points; ended at the
// first paint of the dialog with ROWS rows. Writes the CLOCK_MONOTONIC times in nanoseconds of
// the drop handed to the dialog and of that paint finished, as one line, for the startup timer.
// Usage: tavrik-gui-map-drop-probe ROWS MAP FIRST
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <QCoreApplication>
#include <QDialog>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "desktop/qt_desktop_program.h"

namespace {

long long NowNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

int RowsOf(const QDialog& dialog)
{
    int rows = 0;
    for (const QTreeWidget* list : dialog.findChildren<QTreeWidget*>()) rows = std::max(rows, list->topLevelItemCount());
    return rows;
}

class CDropWatcher : public QObject {
public:
    CDropWatcher(int rows, QString map) : rows(rows), map(std::move(map)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || finished) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* dialog = widget != nullptr ? qobject_cast<QDialog*>(widget->window()) : nullptr;
        if (dialog == nullptr) return false;
        const int shown = RowsOf(*dialog);
        if (dropped == 0 && shown >= 1 && !dropQueued) {
            dropQueued = true;
            // Once the start-up has settled, the way a drop from the file manager arrives.
            QTimer::singleShot(20, dialog, [this, dialog] { Drop(dialog); });
        } else if (dropped != 0 && shown >= rows) {
            finished = true;
            // Runs once the whole window has been painted and flushed.
            QTimer::singleShot(0, [this] {
                std::printf("%lld %lld\n", dropped, NowNanoseconds());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    void Drop(QDialog* dialog)
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(map)});
        const QPoint middle(dialog->width() / 2, dialog->height() / 2);
        // The drag enters first, as from a file manager: Qt delivers a drop only where one did.
        QDragEnterEvent enter(middle, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog, &enter);
        QDropEvent drop(QPointF(middle), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        dropped = NowNanoseconds();
        QCoreApplication::sendEvent(dialog, &drop);
    }

    int rows;
    QString map;
    bool dropQueued = false;
    long long dropped = 0;
    bool finished = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: tavrik-gui-map-drop-probe ROWS MAP FIRST\n");
        return 2;
    }
    const int rows = std::atoi(argv[1]);
    const QString map = QString::fromLocal8Bit(argv[2]);
    char* program[] = {argv[0], argv[3], nullptr};
    return tavrik::RunDesktopProgram(2, program, [rows, map] {
        QCoreApplication::instance()->installEventFilter(new CDropWatcher(rows, map));
    });
}

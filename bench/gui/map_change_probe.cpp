// The desktop program exactly as tavrik runs it, started with a map file of ROWS points; once its
// map dialog has been painted holding them, a check toggled (a click on the first row's check box)
// or a sort (a click on the 名前 header), answered by the dialog itself: the conversion of the
// points chosen run again and the rows shown. Ends at the first paint after the answer (the
// summary, or the second row, changed). Writes the CLOCK_MONOTONIC times in nanoseconds of the
// click handed to the list and of that paint finished, as one line, for the startup timer.
// Usage: tavrik-gui-map-change-probe toggle|sort ROWS MAP
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include "desktop/qt_desktop_program.h"

namespace {

long long NowNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

QTreeWidget* PointsOf(QDialog& dialog)
{
    QTreeWidget* points = nullptr;
    for (QTreeWidget* list : dialog.findChildren<QTreeWidget*>())
        if (points == nullptr || list->columnCount() > points->columnCount()) points = list;
    return points;
}

// What the dialog shows that a change alters: every label's text and the second row's name.
QString Shown(QDialog& dialog)
{
    QString shown;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) shown += label->text();
    if (QTreeWidget* points = PointsOf(dialog); points != nullptr && points->topLevelItemCount() > 1)
        shown += points->topLevelItem(1)->text(1);
    return shown;
}

void Click(QWidget* target, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

class CChangeWatcher : public QObject {
public:
    CChangeWatcher(int rows, bool sort) : rows(rows), sort(sort) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || finished) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* dialog = widget != nullptr ? qobject_cast<QDialog*>(widget->window()) : nullptr;
        QTreeWidget* points = dialog != nullptr ? PointsOf(*dialog) : nullptr;
        if (points == nullptr) return false;
        if (started == 0 && !queued && points->topLevelItemCount() >= rows) {
            queued = true;
            // Once the start-up has settled, as a user's click comes.
            QTimer::singleShot(20, dialog, [this, dialog, points] { Act(*dialog, *points); });
        } else if (started != 0 && Shown(*dialog) != before) {
            finished = true;
            QTimer::singleShot(0, [this] {
                std::printf("%lld %lld\n", started, NowNanoseconds());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    void Act(QDialog& dialog, QTreeWidget& points)
    {
        before = Shown(dialog);
        if (sort) {
            QHeaderView* header = points.header();
            const QPoint at(header->sectionViewportPosition(1) + 5, header->height() / 2);
            started = NowNanoseconds();
            Click(header->viewport(), at);
            return;
        }
        QStyleOptionViewItem option;
        option.initFrom(&points);
        option.rect = points.visualRect(points.model()->index(0, 0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QPoint at = points.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &points).center();
        started = NowNanoseconds();
        Click(points.viewport(), at);
    }

    int rows;
    bool sort;
    bool queued = false;
    bool finished = false;
    long long started = 0;
    QString before;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "toggle") != 0 && std::strcmp(argv[1], "sort") != 0)) {
        std::fprintf(stderr, "usage: tavrik-gui-map-change-probe toggle|sort ROWS MAP\n");
        return 2;
    }
    const bool sort = std::strcmp(argv[1], "sort") == 0;
    const int rows = std::max(2, std::atoi(argv[2]));
    char* program[] = {argv[0], argv[3], nullptr};
    return tavrik::RunDesktopProgram(2, program, [rows, sort] {
        QCoreApplication::instance()->installEventFilter(new CChangeWatcher(rows, sort));
    });
}

/*
 * Reports when a dialog has first been painted, through an event filter on the application object
 * that sees events before their receivers do. Both exported functions install the same watcher,
 * with different row counts. The first paint that meets the count queues a zero timer, which
 * prints the time and ends the process.
 */
#include "bench/gui/shown_probe.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QTreeWidget>

namespace tavrik::bench {

namespace {

class CShownWatcher : public QObject {
public:
    explicit CShownWatcher(int rows) : rows(rows) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog != nullptr && dialog->isWindow() && HoldsRows(*dialog)) {
                // Set at once, since more paints may arrive before the timer fires.
                seen = true;
                // Runs once the whole window (controls included) has been painted and flushed.
                QTimer::singleShot(0, [] {
                    timespec now{};
                    ::clock_gettime(CLOCK_MONOTONIC, &now);
                    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                    // _Exit does not flush stdio, so without this the line could be lost in a
                    // pipe.
                    std::fflush(stdout);
                    std::_Exit(0);
                });
            }
        }
        // False passes the event on, so the dialog still paints.
        return false;
    }

private:
    bool HoldsRows(const QDialog& dialog) const
    {
        // Zero accepts a dialog without a list.
        if (rows == 0) return true;
        for (const QTreeWidget* list : dialog.findChildren<QTreeWidget*>())
            if (list->topLevelItemCount() >= rows) return true;
        return false;
    }

    int rows;
    bool seen = false;
};

} // namespace

void ExitWhenADialogIsShown() { QCoreApplication::instance()->installEventFilter(new CShownWatcher(0)); }

void ExitWhenAListIsShown(int rows) { QCoreApplication::instance()->installEventFilter(new CShownWatcher(rows)); }

} // namespace tavrik::bench

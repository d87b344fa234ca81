#include "bench/gui/shown_probe.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

namespace tavrik::bench {

namespace {

class CShownWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog != nullptr && dialog->isWindow()) {
                seen = true;
                // Runs once the whole window (controls included) has been painted and flushed.
                QTimer::singleShot(0, [] {
                    timespec now{};
                    ::clock_gettime(CLOCK_MONOTONIC, &now);
                    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                    std::fflush(stdout);
                    std::_Exit(0);
                });
            }
        }
        return false;
    }

private:
    bool seen = false;
};

} // namespace

void ExitWhenADialogIsShown() { QCoreApplication::instance()->installEventFilter(new CShownWatcher); }

} // namespace tavrik::bench

// The map dialog's points list on the Qt backend holding ROWS rows, all selected, the way the
// user changes it: Space toggles every row's check (toggle), or a click on the 名前 header sorts
// (sort); a dialog's answer replaces the rows in one batch (bench/list_responder.h). Writes the
// CLOCK_MONOTONIC times in nanoseconds of the key or click handed to the list and of the first
// paint finished after the answer, as one line, for the startup timer.
// Usage: tavrik-gui-list-change-probe toggle|sort ROWS
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <QCoreApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include "bench/list_responder.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_window_backend.h"
#include "res/resources.h"

namespace {

long long NowNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class CChangeWatcher : public QObject {
public:
    CChangeWatcher(QTreeWidget& list, tavrik::bench::CListResponder& responder, bool sort)
        : list(list), responder(responder), sort(sort)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || watched != list.viewport() || finished) return false;
        if (started == 0 && !queued) {
            queued = true;
            // Once the first paint has settled, as a user's key or click comes.
            QTimer::singleShot(20, &list, [this] { Act(); });
        } else if (started != 0 && responder.answers > 0) {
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
    void Act()
    {
        started = NowNanoseconds();
        if (!sort) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(&list, &press);
            return;
        }
        QHeaderView* header = list.header();
        const QPointF at(header->sectionViewportPosition(1) + 5, header->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header->viewport(), &release);
    }

    QTreeWidget& list;
    tavrik::bench::CListResponder& responder;
    bool sort;
    bool queued = false;
    bool finished = false;
    long long started = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "toggle") != 0 && std::strcmp(argv[1], "sort") != 0)) {
        std::fprintf(stderr, "usage: tavrik-gui-list-change-probe toggle|sort ROWS\n");
        return 2;
    }
    const bool sort = std::strcmp(argv[1], "sort") == 0;
    const int rows = std::max(1, std::atoi(argv[2]));
    tavrik::CQtApplication qt(argv[0]);
    tavrik::CQtWindowBackend backend;
    tavrik::bench::CListResponder responder(rows);
    auto window = backend.CreateDialogWindow(tavrik::MapDialogTemplate(), responder, nullptr);
    responder.window = window.get();
    window->SetRows(tavrik::IDC_MAP_POINTS, responder.rows);
    window->FitColumns(tavrik::IDC_MAP_POINTS);
    std::vector<int> all;
    for (int row = 0; row < rows; ++row) all.push_back(row);
    window->SetSelectedRows(tavrik::IDC_MAP_POINTS, all);
    window->SetFocus(tavrik::IDC_MAP_POINTS);
    auto* qtWindow = static_cast<tavrik::CQtDialogWindow*>(window.get());
    auto* list = qobject_cast<QTreeWidget*>(qtWindow->ControlWidget(tavrik::IDC_MAP_POINTS));
    CChangeWatcher watcher(*list, responder, sort);
    list->viewport()->installEventFilter(&watcher);
    return window->RunModal();
}

// The desktop program, offscreen, opened on the map files of its command line, with a user who
// answers every message box (printing its text), then, in the dialog of map files, prints its
// summary; given TAVRIK_PROBE_DROP, drops that file on the dialog once and prints the summary
// again, to show the dialog still works; then closes it, answering yes to its question (printed). Before it ends it prints the most
// address space the process held (VmPeak). Exits with the program's exit code, or 3 when the
// user found nothing to do for a minute.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include "desktop/qt_desktop_program.h"
#include "res/resource_ids.h"
#include "tests/gui/gui_helpers.h"
#include "tests/gui/user_script.h"

namespace {

using namespace tavrik;
using namespace tavrik::testing;

constexpr int kTickMs = 10;
constexpr int kGiveUpTicks = 6000;

std::string PeakAddressSpace()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmPeak:")) return line.substr(line.find_first_not_of(" \t", 7));
    return "?";
}

// The user: one look at whatever is in front every tick.
class CUser {
public:
    explicit CUser(std::optional<std::string> drop) : drop(std::move(drop)) { Schedule(); }

    bool GaveUp() const { return idle >= kGiveUpTicks; }

private:
    void Schedule()
    {
        QTimer::singleShot(kTickMs, [this] { Tick(); });
    }

    void Tick()
    {
        // The next look comes even while this one's action runs a loop of its own (the drop
        // handled at once, its message box waiting for an answer).
        if (++idle >= kGiveUpTicks) {
            std::cout << "nothing to do" << std::endl;
            if (QWidget* front = QApplication::activeModalWidget()) front->close();
            return;
        }
        Schedule();
        QWidget* front = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(front); box != nullptr && box->button(QMessageBox::Yes) != nullptr) {
            // Closing the dialog asks before its points are discarded: yes.
            std::cout << "question: " << box->text().toStdString() << std::endl;
            box->button(QMessageBox::Yes)->click();
            idle = 0;
        } else if (box != nullptr) {
            std::cout << "message: " << box->text().toStdString() << std::endl;
            PressOk(box);
            idle = 0;
        } else if (front != nullptr && front->objectName() == QStringLiteral("dialog%1").arg(IDD_MAP_DIALOG) &&
                   front->isVisible()) {
            std::cout << "summary: " << TextOf(ControlOf(front, IDC_MAP_SUMMARY)).toStdString() << std::endl;
            if (drop) {
                const std::string file = *drop;
                drop.reset();
                DropFiles(ControlOf(front, IDC_MAP_INPUT_LIST), QPoint(4, 4), {file});
            } else {
                PressEscape(front);
            }
            idle = 0;
        }
    }

    std::optional<std::string> drop;
    int idle = 0;
};

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<CUser> user;
    const char* drop = std::getenv("TAVRIK_PROBE_DROP");
    const int code = RunDesktopProgram(argc, argv, [&] {
        user = std::make_unique<CUser>(drop != nullptr ? std::optional<std::string>(drop) : std::nullopt);
    });
    std::cout << "peak address space: " << PeakAddressSpace() << std::endl;
    return user && user->GaveUp() ? 3 : code;
}

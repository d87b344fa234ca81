/*
 * Replaces Qt's message handler for the lifetime of a guard. The handler is a plain function
 * without an object, so the messages pass from it to the destructor through one static list.
 */
#include "desktop/qt_start_guard.h"

#include <cstdio>
#include <cstdlib>

#include <QString>

namespace tavrik {

namespace {

// The messages of the start, for the one thread that makes the QApplication.
std::vector<std::string>& HeldMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

void HoldOrFail(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fputs("tavrik: 画面に接続できないため、ウィンドウを開けません (DISPLAY または WAYLAND_DISPLAY を確かめてください)\n",
                   stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    HeldMessages().push_back(message.toStdString());
}

} // namespace

CQtStartGuard::CQtStartGuard() : previous(qInstallMessageHandler(HoldOrFail)) {}

CQtStartGuard::~CQtStartGuard()
{
    // The old handler returns before the printing, and clearing the list keeps a later guard from
    // repeating these messages.
    qInstallMessageHandler(previous);
    for (const std::string& message : HeldMessages()) std::fprintf(stderr, "%s\n", message.c_str());
    HeldMessages().clear();
}

} // namespace tavrik

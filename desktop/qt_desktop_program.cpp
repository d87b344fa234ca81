#include "desktop/qt_desktop_program.h"

#include <csignal>
#include <iostream>
#include <optional>

#include "app/converter_app.h"
#include "desktop/desktop_command_line.h"
#include "desktop/qt_start_guard.h"
#include "desktop/runtime_folder.h"
#include "platform/clock.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_window_backend.h"
#include "platform/window/win_app.h"

namespace tavrik {

int RunDesktopProgram(int argc, char** argv, const std::function<void()>& onQtReady)
{
    // A write past the file-size limit then fails with EFBIG, which the Convert command
    // reports, instead of the signal ending the program with its temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // Taken before Qt starts; Qt sees none of them (see CQtApplication).
    const std::vector<std::string> arguments = ArgumentList(argc, argv);
    if (!arguments.empty()) {
        const std::vector<std::string> afterPath(arguments.begin() + 1, arguments.end());
        if (const std::optional<int> status = AnswerInformationRequest(afterPath, std::cout)) {
            std::cout.flush();
            return std::cout ? *status : 1;
        }
    }
    SetRuntimeFolderIfNoneIsSet();
    std::optional<CQtApplication> qt;
    {
        CQtStartGuard guard;
        qt.emplace(argc > 0 && argv[0] != nullptr ? argv[0] : "tavrik");
    }
    if (onQtReady) onQtReady();
    CQtWindowBackend backend;
    CSystemClock clock;
    CConverterApp app(backend, clock);
    return app.Run(arguments);
}

} // namespace tavrik

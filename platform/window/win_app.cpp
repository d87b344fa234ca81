/*
 * Run sets the name, the one-file flag and the command line before InitInstance, so that an
 * override can read them.
 */
#include "platform/window/win_app.h"

#include "platform/window/dialog.h"
#include "platform/window/window_backend.h"

namespace tavrik {

CWinApp::CWinApp(IWindowBackend& backend) : backend(backend) {}

int CWinApp::Run(const std::vector<std::string>& arguments)
{
    appName = ApplicationNameFromPath(arguments.empty() ? std::string() : arguments.front());
    oneFile = arguments.size() >= 2 && arguments[1] == kOneFileSwitch;
    // {"tavrik", "--file", "a,b"} skips two and leaves "a,b"; without the switch only the
    // program's path is skipped.
    commandLine = JoinArguments(arguments, oneFile ? 2 : 1);
    InitInstance();
    return ExitInstance();
}

void CWinApp::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    backend.ShowMessageBox(mainWindow ? mainWindow->GetWindow() : nullptr, text, caption, icon);
}

std::string JoinArguments(const std::vector<std::string>& arguments, std::size_t first)
{
    // Stays empty when `first` is past the last argument.
    std::string joined;
    for (std::size_t i = first; i < arguments.size(); ++i) {
        if (i > first) joined += ' ';
        joined += arguments[i];
    }
    return joined;
}

std::vector<std::string> ArgumentList(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    // A null entry becomes an empty text, since a std::string cannot be built from null.
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    return arguments;
}

} // namespace tavrik

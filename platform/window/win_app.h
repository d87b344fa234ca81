#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/message_sink.h"

namespace tavrik {

class CDialog;
class IWindowBackend;

// The switch before the one file a command line names whole: the registered command of a file
// type ("tavrik.exe --file "%1"") passes the file so, since a path may hold the delimiters of a
// typed command line (a comma).
inline constexpr std::string_view kOneFileSwitch = "--file";

// The application object: Run takes the program's arguments, runs InitInstance and ends the
// program with ExitInstance's code once InitInstance returns false (a dialog-based program
// runs its main dialog inside InitInstance). It is also the message sink for application
// messages: a message box over the main window, the application's name as caption.
class CWinApp : public IMessageSink {
public:
    explicit CWinApp(IWindowBackend& backend);
    ~CWinApp() override = default;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // `arguments` as main gets them: the program's path first. Returns the exit code.
    int Run(const std::vector<std::string>& arguments);

    // True would keep the program running after it; this layer has no message loop of the
    // application's own, so a true result ends the program too.
    virtual bool InitInstance() { return false; }
    virtual int ExitInstance() { return 0; }

    IWindowBackend& Backend() const { return backend; }
    // What follows the program's name: the arguments joined by single spaces; after
    // kOneFileSwitch, those after it.
    const std::string& CommandLine() const { return commandLine; }
    // True when the command line is one file given whole, after kOneFileSwitch.
    bool CommandLineIsOneFile() const { return oneFile; }
    // The executable's file name without folder and extension.
    const std::string& AppName() const { return appName; }

    CDialog* GetMainWnd() const { return mainWindow; }
    void SetMainWnd(CDialog* dialog) { mainWindow = dialog; }

    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
    std::string ApplicationName() const override { return appName; }

private:
    IWindowBackend& backend;
    std::string commandLine;
    bool oneFile = false;
    std::string appName;
    CDialog* mainWindow = nullptr;
};

// The arguments from `first` on (those after the program's path), joined by single spaces: an
// unquoted path with spaces that the shell split arrives whole.
std::string JoinArguments(const std::vector<std::string>& arguments, std::size_t first = 1);

// argv as texts.
std::vector<std::string> ArgumentList(int argc, const char* const* argv);

} // namespace tavrik

#pragma once

#include <string>
#include <vector>

#include "platform/message_sink.h"

namespace tavrik {

class CDialog;
class IWindowBackend;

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
    // What follows the program's name: the arguments joined by single spaces.
    const std::string& CommandLine() const { return commandLine; }
    // The executable's file name without folder and extension.
    const std::string& AppName() const { return appName; }

    CDialog* GetMainWnd() const { return mainWindow; }
    void SetMainWnd(CDialog* dialog) { mainWindow = dialog; }

    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
    std::string ApplicationName() const override { return appName; }

private:
    IWindowBackend& backend;
    std::string commandLine;
    std::string appName;
    CDialog* mainWindow = nullptr;
};

// The arguments after the program's path, joined by single spaces: an unquoted path with
// spaces that the shell split arrives whole.
std::string JoinArguments(const std::vector<std::string>& arguments);

// argv as texts.
std::vector<std::string> ArgumentList(int argc, const char* const* argv);

} // namespace tavrik

// tavrik-cli.exe: the arguments come as UTF-16 and are handed on in UTF-8; the output streams
// take UTF-8 and show it on a console as it is meant, or pass the bytes on when redirected.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/stderr_sink.h"
#include "core/text/text_escape.h"
#include "platform/win32/console_of_its_own.h"
#include "platform/win32/program_environment.h"
#include "platform/win32/wildcard_arguments.h"

// The C runtime's own expansion of * and ? is off: it matches the files' short names too
// (route.memo's ROUTE~1.MEM for *.mem) and folders. The program expands the patterns itself,
// from the command line as typed, as a POSIX shell does before a program starts: Windows' own
// shells leave that to the program. No Windows file name can hold * or ?, so no name is lost.
extern "C" {
int _dowildcard = 0;
}

int wmain()
{
    std::string moduleName = tavrik::win32::ApplicationNameOfThisProgram();
    if (moduleName.empty()) moduleName = "tavrik-cli";
    // The name starts every message and the help: escaped, as every printed argument is.
    const std::string applicationName = tavrik::VisibleText(moduleName);
    const std::vector<std::string> arguments = tavrik::win32::ExpandedArgumentsAsUtf8();
    tavrik::cli::CDescriptorOutput out(1, true);
    tavrik::cli::CDescriptorOutput err(2, false);
    tavrik::cli::CStderrSink sink(applicationName, err);
    tavrik::cli::CommandContext context{sink, out, err, applicationName};
    // Started by Explorer (double-clicked: the usage; a file dropped on it: what the program says
    // about it): what it printed stays on the screen until Enter closes the console.
    if (tavrik::win32::RunsInAConsoleOfItsOwn()) {
        const std::vector<std::string> run = arguments.empty() ? std::vector<std::string>{"--help"} : arguments;
        const int status = tavrik::cli::RunCommandLine(run, context);
        out << "\nEnter キーを押すと閉じます\n";
        out.Flush();
        tavrik::win32::WaitForEnterKey();
        return status;
    }
    return tavrik::cli::RunCommandLine(arguments, context);
}

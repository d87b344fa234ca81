// tavrik-cli.exe: the arguments come as UTF-16 and are handed on in UTF-8; the output streams
// take UTF-8 and show it on a console as it is meant, or pass the bytes on when redirected.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/stderr_sink.h"
#include "platform/win32/console_stream.h"
#include "platform/win32/program_environment.h"

// The C runtime expands * and ? in the arguments, as a POSIX shell does before a program
// starts: Windows' own shells leave that to the program. A pattern that matches nothing stays
// as it is. No Windows file name can hold * or ?, so no name is lost to the expansion.
extern "C" {
int _dowildcard = -1;
}

int wmain(int argc, wchar_t** argv)
{
    std::string applicationName = tavrik::win32::ApplicationNameOfThisProgram();
    if (applicationName.empty()) applicationName = "tavrik-cli";
    const std::vector<std::string> arguments = tavrik::win32::ArgumentsAsUtf8(argc, argv);
    tavrik::win32::CConsoleStream out(tavrik::win32::StandardStream::output);
    tavrik::win32::CConsoleStream err(tavrik::win32::StandardStream::error);
    tavrik::cli::CStderrSink sink(applicationName, err);
    tavrik::cli::CommandContext context{sink, out, err, applicationName};
    const int status = tavrik::cli::RunCommandLine(arguments, context);
    out.flush();
    err.flush();
    return status;
}

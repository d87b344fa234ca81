// tavrik-cli: converts memory point files into point data files, lists and checks them.
#include <csignal>
#include <unistd.h>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/stderr_sink.h"
#include "core/text/text_escape.h"
#include "platform/message_sink.h"

int main(int argc, char** argv)
{
    // A write past the file-size limit then fails with EFBIG, which the writer reports and
    // cleans up after, instead of the signal ending the program with its temporary left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // The name starts every message and the help: escaped, as every printed argument is.
    const std::string applicationName =
        tavrik::VisibleText(tavrik::ApplicationNameFromPath(argc > 0 ? argv[0] : "tavrik-cli"));
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    tavrik::cli::CDescriptorOutput out(STDOUT_FILENO, true);
    tavrik::cli::CDescriptorOutput err(STDERR_FILENO, false);
    tavrik::cli::CStderrSink sink(applicationName, err);
    tavrik::cli::CommandContext context{sink, out, err, applicationName};
    return tavrik::cli::RunCommandLine(arguments, context);
}

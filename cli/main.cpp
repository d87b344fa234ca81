// tavrik-cli: converts memory point files into point data files, lists and checks them.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/stderr_sink.h"
#include "platform/message_sink.h"

int main(int argc, char** argv)
{
    // A write past the file-size limit then fails with EFBIG, which the writer reports and
    // cleans up after, instead of the signal ending the program with its temporary left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string applicationName = tavrik::ApplicationNameFromPath(argc > 0 ? argv[0] : "tavrik-cli");
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    tavrik::cli::CStderrSink sink(applicationName, std::cerr);
    tavrik::cli::CommandContext context{sink, std::cout, std::cerr, applicationName};
    return tavrik::cli::RunCommandLine(arguments, context);
}

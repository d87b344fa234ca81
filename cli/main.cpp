// tavrik-cli: converts memory point files into point data files, lists and checks them.
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/stderr_sink.h"
#include "platform/message_sink.h"

int main(int argc, char** argv)
{
    const std::string applicationName = tavrik::ApplicationNameFromPath(argc > 0 ? argv[0] : "tavrik-cli");
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    tavrik::cli::CStderrSink sink(applicationName, std::cerr);
    tavrik::cli::CommandContext context{sink, std::cout, std::cerr, applicationName};
    return tavrik::cli::RunCommandLine(arguments, context);
}

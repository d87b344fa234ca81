#pragma once

#include <string>
#include <vector>

#include "cli/command_context.h"

namespace tavrik::cli {

// The whole command line after the program name; returns the exit status.
int RunCommandLine(const std::vector<std::string>& arguments, CommandContext& context);

// Each command with the arguments after its name.
int RunConvertCommand(const std::vector<std::string>& arguments, CommandContext& context);
int RunListCommand(const std::vector<std::string>& arguments, CommandContext& context);
int RunInspectCommand(const std::vector<std::string>& arguments, CommandContext& context);
int RunVoicesCommand(const std::vector<std::string>& arguments, CommandContext& context);

} // namespace tavrik::cli

#pragma once

#include "cli/command_context.h"

namespace tavrik::cli {

// The usage text on the output stream; returns kExitSuccess.
int PrintHelp(const CommandContext& context);

// "tavrik-cli 1.1" on the output stream; returns kExitSuccess.
int PrintVersion(const CommandContext& context);

} // namespace tavrik::cli

#pragma once

#include <string>
#include <string_view>

#include "cli/command_context.h"
#include "cli/option_declarations.h"

namespace tavrik::cli {

// The columns the help's lines take at most: one less than a terminal's 80, since a console
// that is 80 wide moves to a new line after the 80th column by itself.
inline constexpr int kHelpWidth = 79;

// The program's help on the output stream: every command's usage and what it does, the
// program's own options, the exit statuses, examples. Returns kExitSuccess.
int PrintProgramHelp(const CommandContext& context);

// One command's help: its usage, what it does, each of its options, its notes, the exit
// statuses, its examples. Returns kExitSuccess.
int PrintCommandHelp(Command command, const CommandContext& context);

// "tavrik-cli 1.1" on the output stream; returns kExitSuccess.
int PrintVersion(const CommandContext& context);

// A declaration's text with the values in braces filled in ({icons}: "1〜180"); {format} is
// the map format of `option`. A name it does not know stays as it is.
std::string HelpText(std::string_view text, const CommandContext& context, const OptionDeclaration* option = nullptr);

} // namespace tavrik::cli

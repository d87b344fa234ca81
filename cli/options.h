#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/option_declarations.h"

namespace tavrik::cli {

struct ParsedArguments {
    std::map<std::string, std::string> values; // options with a value, by name
    std::set<std::string> flags;               // options without one, by name (not by alias)
    std::vector<std::string> operands;         // everything else, in order
    bool helpWanted = false;                   // -h or --help, which every command takes
};

// Splits a command's arguments into the options it declares (OptionsOf) and operands.
// Options may come anywhere; "--" ends them; "-" alone is an operand (standard input). A value
// follows its option as the next argument, or after "=" for a long option ("--icon=5").
// Returns the usage message when an option is unknown, lacks its value or is given twice, or,
// unless the help is wanted, when two options of a group are given or one without the option
// it goes only with.
std::optional<std::string> ParseArguments(const std::vector<std::string>& arguments, Command command,
                                          ParsedArguments& parsed);

} // namespace tavrik::cli

#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavrik::cli {

// An option a command accepts: "-o" or "--icon", with or without a value.
struct OptionSpec {
    std::string_view name;
    bool takesValue = false;
};

struct ParsedArguments {
    std::map<std::string, std::string> values; // options with a value, by name
    std::set<std::string> flags;               // options without one
    std::vector<std::string> operands;         // everything else, in order
    bool helpWanted = false;                   // -h or --help, which every command takes
};

// Splits a command's arguments into options and operands. Options may come anywhere; "--"
// ends them; "-" alone is an operand (standard input). A value follows its option as the next
// argument, or after "=" for a long option ("--icon=5"). -h and --help are taken besides
// `specs`. Returns the usage message when an option is unknown, lacks its value or is given
// twice.
std::optional<std::string> ParseArguments(const std::vector<std::string>& arguments,
                                          const std::vector<OptionSpec>& specs, ParsedArguments& parsed);

} // namespace tavrik::cli

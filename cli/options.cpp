/*
 * Sorts a command's arguments into flags, options with values and operands in one pass, guided by
 * the specs the command hands in. It stops at the first problem and returns its message, with what
 * was read before still in the result.
 */
#include "cli/options.h"

#include <algorithm>

namespace tavrik::cli {

namespace {

const OptionSpec* FindSpec(const std::vector<OptionSpec>& specs, std::string_view name)
{
    const auto found = std::find_if(specs.begin(), specs.end(), [&](const OptionSpec& s) { return s.name == name; });
    return found == specs.end() ? nullptr : &*found;
}

// "-" alone is too short to count as an option; an operand such as "-5" has to follow "--".
bool LooksLikeOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

} // namespace

std::optional<std::string> ParseArguments(const std::vector<std::string>& arguments,
                                          const std::vector<OptionSpec>& specs, ParsedArguments& parsed)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || !LooksLikeOption(argument)) {
            parsed.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            parsed.helpWanted = true;
            continue;
        }
        std::string name = argument;
        std::optional<std::string> inlineValue;
        // Only the first "=" splits, so "--icon=a=b" has the value "a=b". A short option is not
        // split: "-o=x" is looked up whole.
        if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        const OptionSpec* spec = FindSpec(specs, name);
        if (spec == nullptr) return "不明なオプションです: " + argument;
        // Looked up by the name without its value, so "--icon=5 --icon 6" is refused too.
        if (parsed.values.contains(name) || parsed.flags.contains(name))
            return "オプション " + name + " が二度指定されています";
        if (!spec->takesValue) {
            if (inlineValue) return "オプション " + name + " には値を指定できません";
            parsed.flags.insert(name);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= arguments.size()) return "オプション " + name + " には値が必要です";
            // The next argument is taken whatever it looks like, even "--" or "-h", and the
            // increment keeps the loop from reading it again.
            inlineValue = arguments[++i];
        }
        parsed.values[name] = *inlineValue;
    }
    return std::nullopt;
}

} // namespace tavrik::cli

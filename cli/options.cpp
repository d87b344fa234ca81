/*
 * Sorts a command's arguments into operands, flags and values in one pass from left to right,
 * judged only against the options that the command declares. Options are stored under their
 * declared names, whichever spelling was typed, and the checks made after the pass rely on that.
 * The first error returns its message at once and leaves in `parsed` what was stored before it.
 */
#include "cli/options.h"

namespace tavrik::cli {

namespace {

const OptionDeclaration* FindOption(const std::vector<const OptionDeclaration*>& options, std::string_view name)
{
    for (const OptionDeclaration* option : options)
        if (option->name == name || (!option->alias.empty() && option->alias == name)) return option;
    return nullptr;
}

// An empty argument and a lone "-" are operands by their size. "-5" counts as an option, so as an
// operand it has to follow "--".
bool LooksLikeOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

// `name` must be the declared name: an alias is never a key in either container.
bool Given(const ParsedArguments& parsed, std::string_view name)
{
    const std::string key(name);
    return parsed.values.contains(key) || parsed.flags.contains(key);
}

// What the options given say against each other, as the declarations have it.
std::optional<std::string> CheckTogether(const std::vector<const OptionDeclaration*>& options, Command command,
                                         const ParsedArguments& parsed)
{
    for (const OptionDeclaration* option : options) {
        if (!option->onlyWith.empty() && Given(parsed, option->name) && !Given(parsed, option->onlyWith))
            return std::string(option->name) + " は " + std::string(option->onlyWith) + " と一緒に指定してください";
    }
    std::set<OptionGroup> groupsGiven;
    for (const OptionDeclaration* option : options) {
        if (option->group == OptionGroup::none || !Given(parsed, option->name)) continue;
        // The insert fails at the second option given of the same group.
        if (!groupsGiven.insert(option->group).second)
            return GroupNames(option->group, command, ", ") + " はどれか 1 つだけ指定できます";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> ParseArguments(const std::vector<std::string>& arguments, Command command,
                                          ParsedArguments& parsed)
{
    const std::vector<const OptionDeclaration*> options = OptionsOf(command);
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Once "--" has been seen, a second "--" is an operand too.
        if (optionsEnded || !LooksLikeOption(argument)) {
            parsed.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = argument;
        std::optional<std::string> inlineValue;
        // Only the first '=' splits: "--icon=a=b" gives the value "a=b", and "--icon=" an empty
        // one, which still counts as given. "-o=x" is looked up whole.
        if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        const OptionDeclaration* option = FindOption(options, name);
        if (option == nullptr) return "不明なオプションです: " + argument;
        name = option->name;
        if (option->argument.empty() && inlineValue) return "オプション " + name + " には値を指定できません";
        // Handled before the check for repeats, so asking for help twice is no error. The pass
        // goes on, and a wrong option after it is still reported.
        if (name == "--help") {
            parsed.helpWanted = true;
            continue;
        }
        if (Given(parsed, name)) return "オプション " + name + " が二度指定されています";
        if (option->argument.empty()) {
            parsed.flags.insert(name);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= arguments.size()) return "オプション " + name + " には値が必要です";
            // The next argument is taken as it stands, even "--" or one that looks like an option;
            // advancing `i` keeps it from being parsed again.
            inlineValue = arguments[++i];
        }
        parsed.values[name] = *inlineValue;
    }
    if (parsed.helpWanted) return std::nullopt;
    return CheckTogether(options, command, parsed);
}

} // namespace tavrik::cli

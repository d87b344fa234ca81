/*
 * Gets the help text from the tavrik-cli under test and picks option names out of it with two
 * regular expressions: one takes usage lines apart by command, the other finds options in any
 * piece of text.
 */
#include "tests/install/cli_help.h"

#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/install/install_paths.h"
#include "tests/support/command_output.h"

namespace tavrik::testing {

namespace {

std::set<std::string> OptionsIn(const std::string& text)
{
    // An option must follow the start of the text, white space, "[", "|" or "(", so the "-cli" in
    // "tavrik-cli" is not taken for one.
    static const std::regex option(R"((?:^|[\s\[|(])(--?[a-z][a-z-]*))");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1]);
    return found;
}

} // namespace

HelpOptions ParseHelpOptions(const std::string& helpText)
{
    // "tavrik-cli list ..." names a command; "tavrik-cli --help" an option of the program itself.
    static const std::regex usage(R"(^\s+tavrik-cli ([a-z]+|(?=-))(.*)$)");
    HelpOptions options;
    std::istringstream lines(helpText);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, usage)) {
            // Usage lines of the same command add to one set, and a command without options still
            // gets an entry.
            std::set<std::string>& command = options.byCommand[m[1]];
            for (const std::string& o : OptionsIn(m[2])) command.insert(o);
        }
    }
    options.all = OptionsIn(helpText);
    return options;
}

std::string TavrikCliHelp()
{
    const CommandResult help = RunCommand(ShellQuote(kTavrikCliPath) + " --help");
    EXPECT_EQ(help.exitCode, 0) << "tavrik-cli --help failed";
    return help.output;
}

} // namespace tavrik::testing

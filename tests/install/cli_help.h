#pragma once

#include <map>
#include <set>
#include <string>

namespace tavrik::testing {

// What `tavrik-cli --help` tells of the command line: the options each command's usage lines
// name ("  tavrik-cli list [--json | --gpx ...] ..."), and every option the text names anywhere.
struct HelpOptions {
    // command -> the options of its usage lines; "" for the program's own (--help, --version)
    std::map<std::string, std::set<std::string>> byCommand;
    std::set<std::string> all;
};

HelpOptions ParseHelpOptions(const std::string& helpText);

// The help text of the tavrik-cli under test; a failure to run it fails the test.
std::string TavrikCliHelp();

} // namespace tavrik::testing

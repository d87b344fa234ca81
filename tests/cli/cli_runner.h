#pragma once

#include <string>
#include <vector>

namespace tavrik::testing {

struct CliResult {
    int exitCode = -1; // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs the real tavrik-cli with `arguments` in the folder `workingDirectory` and collects its
// exit code, standard output and standard error.
CliResult RunCli(const std::vector<std::string>& arguments, const std::string& workingDirectory);

#ifdef _WIN32
// Runs tavrik-cli.exe with the command line `arguments` as it is, unquoted, as a Windows shell
// passes what was typed.
CliResult RunCliCommandLine(const std::string& arguments, const std::string& workingDirectory);
#endif

// The lines of a text, without their line breaks.
std::vector<std::string> Lines(const std::string& text);

} // namespace tavrik::testing

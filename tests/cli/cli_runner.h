#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/text_lines.h"

namespace tavrik::testing {

struct CliResult {
    int exitCode = -1; // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Where the child's standard streams come from and go to.
struct CliStreams {
#ifdef _WIN32
    std::string input = "NUL";
#else
    std::string input = "/dev/null"; // standard input, opened for reading
#endif
    std::string output;              // standard output; empty: collected into CliResult::out
    std::uint64_t fileSizeLimit = 0; // the largest file the child may write, in bytes; 0: no limit
                                     // (POSIX only)
};

// Standard input read from the file at `path`.
inline CliStreams InputFrom(const std::string& path)
{
    CliStreams streams;
    streams.input = path;
    return streams;
}

// Standard output written to the file at `path`, at most `fileSizeLimit` bytes of it (0: no limit).
inline CliStreams OutputTo(const std::string& path, std::uint64_t fileSizeLimit = 0)
{
    CliStreams streams;
    streams.output = path;
    streams.fileSizeLimit = fileSizeLimit;
    return streams;
}

// Runs the real tavrik-cli with `arguments` in the folder `workingDirectory` and collects its
// exit code, standard output and standard error.
CliResult RunCli(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                 const CliStreams& streams = {});

#ifdef _WIN32
// Runs tavrik-cli.exe with the command line `arguments` as it is, unquoted, as a Windows shell
// passes what was typed.
CliResult RunCliCommandLine(const std::string& arguments, const std::string& workingDirectory,
                            const CliStreams& streams = {});
#endif

} // namespace tavrik::testing

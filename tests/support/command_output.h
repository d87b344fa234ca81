#pragma once

#include <string>

namespace tavrik::testing {

struct CommandResult {
    bool started = false; // false when the shell could not be run
    int exitCode = -1;
    std::string output;   // what the command wrote to standard output
};

// Runs `command` with /bin/sh and collects its standard output.
CommandResult RunCommand(const std::string& command);

// True when `program` is found on the PATH.
bool HasProgram(const std::string& program);

// A file under the system's temporary folder, named uniquely, removed on destruction. A
// failure to create it fails the running test.
class CScratchFile {
public:
    explicit CScratchFile(const std::string& suffix);
    ~CScratchFile();
    CScratchFile(const CScratchFile&) = delete;
    CScratchFile& operator=(const CScratchFile&) = delete;

    const std::string& Path() const { return path; }
    // False when the file could not be written.
    bool Write(const std::string& content) const;

private:
    std::string path;
};

// The text wrapped in single quotes for /bin/sh.
std::string ShellQuote(const std::string& text);

} // namespace tavrik::testing

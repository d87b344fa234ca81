/*
 * Runs shell commands for the tests and helps to build them. RunCommand is the base: HasProgram
 * asks the shell through it, and ShellQuote makes names and paths fit to stand in its command
 * line. A scratch file gives a command its input by path; an empty path marks one that could not
 * be created.
 */
#include "tests/support/command_output.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tavrik::testing {

CommandResult RunCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    result.started = true;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    // A command ended by a signal has no exit code and gives -1; one the shell cannot find gives
    // 127 with started still true.
    result.exitCode = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    return result;
}

bool HasProgram(const std::string& program)
{
    const CommandResult r = RunCommand("command -v " + ShellQuote(program) + " >/dev/null 2>&1");
    return r.started && r.exitCode == 0;
}

CScratchFile::CScratchFile(const std::string& suffix)
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tavrik-scratch-XXXXXX").string() + suffix;
    // mkstemps replaces the six X in place, and needs the suffix length to find them.
    const int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        ADD_FAILURE() << "cannot create a scratch file from " << pattern;
        return;
    }
    close(fd);
    path = pattern;
}

CScratchFile::~CScratchFile()
{
    if (!path.empty()) {
        std::remove(path.c_str());
    }
}

bool CScratchFile::Write(const std::string& content) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Closed before the check, so that a failed flush counts too.
    out.close();
    return !path.empty() && static_cast<bool>(out);
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the quotes are closed and reopened: it's
        // becomes 'it'\''s'.
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

} // namespace tavrik::testing

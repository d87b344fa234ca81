/*
 * Starts the program as a child process on POSIX and hands back how it ended and what it printed.
 * The parent chooses the stream files and builds argv, the forked child redirects its descriptors,
 * changes folder and execs, and the parent waits before it reads the files. A child that fails
 * before or at exec exits with 127, while a failed fork or waitpid throws.
 */
#include "tests/cli/cli_runner.h"

#include <stdexcept>

#ifndef _WIN32 // Windows starts the program in cli_runner_win32.cpp
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"
#endif

namespace tavrik::testing {

#ifndef _WIN32
CliResult RunCli(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                 const CliStreams& streams)
{
    // The streams go to files, so that neither can fill a pipe while the other is read.
    CTempDir folder;
    const std::string outPath = streams.output.empty() ? folder.File("stdout") : streams.output;
    const std::string errPath = folder.File("stderr");

    std::vector<std::string> argv = {TAVRIK_CLI_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These point into argv's own strings, and execv needs the closing null, so argv must not
    // change once they are taken.
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // Opened before chdir, so a relative stream path is resolved against the caller's folder,
        // not workingDirectory.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = ::open(streams.input.c_str(), O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::dup2(in, 0) < 0 ||
            ::chdir(workingDirectory.c_str()) != 0)
            ::_exit(127);
        if (streams.fileSizeLimit != 0) {
            const rlimit limit{streams.fileSizeLimit, streams.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
        }
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) throw std::runtime_error("waitpid failed");

    CliResult result;
    // A child ended by a signal has no exit code and gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (streams.output.empty()) result.out = ReadFileText(outPath);
    result.err = ReadFileText(errPath);
    return result;
}
#endif

} // namespace tavrik::testing

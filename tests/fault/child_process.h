#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/text_lines.h"

namespace tavrik::testing {

// How a child program is started. It always starts with every signal at its default action
// and none blocked, whatever the test process has set, and with standard input from /dev/null.
struct ChildOptions {
    std::string workingDirectory;              // empty: the test's own
    std::optional<std::uint64_t> fileSizeLimit; // RLIMIT_FSIZE, soft and hard, in bytes
    std::optional<std::uint64_t> memoryLimit;   // RLIMIT_AS (ulimit -v), soft and hard, in bytes
    std::optional<uid_t> user;                 // run as this user (and its group id the same)
    std::vector<gid_t> groups;                 // with `user`: its supplementary groups
    int startGate = -1; // when set, the child waits for a byte (or the end) on it before it starts
};

struct ChildResult {
    int exitCode = -1;  // -1 when it did not exit normally
    int termSignal = 0; // the signal that ended it, 0 when it exited
    std::string out;
    std::string err;
    double seconds = 0; // from start to end, wall clock
    long peakKilobytes = 0; // the most memory it held at once (resident, ru_maxrss)
};

// A program running as a child process with its output and error streams collected.
class CChildProcess {
public:
    CChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {});
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    pid_t Pid() const { return pid; }
    void Kill(int signal);
    // Collects the streams until both close, then waits for the end.
    ChildResult Wait();

private:
    pid_t pid = -1;
    int outFd = -1;
    int errFd = -1;
    double startedAt = 0;
    bool waited = false;
};

// Runs the program to its end.
ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

// The sanitizers' or the C++ runtime's report of a fault in the child, if its error stream
// holds one; empty otherwise.
std::string FaultReport(const ChildResult& result);

} // namespace tavrik::testing

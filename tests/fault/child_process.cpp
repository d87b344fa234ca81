/*
 * Starts a program as a child process with chosen limits, user and working folder, and gathers its
 * output, exit status, run time and peak memory. The constructor makes two pipes and forks; the
 * child side sets itself up and becomes the program, while the parent keeps the read ends. Wait
 * drains both pipes to their end before it reaps the child, and the destructor kills and reaps a
 * child nobody waited for. RunChild does both steps in one call, and FaultReport then searches the
 * collected error text.
 */
#include "tests/fault/child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrik::testing {

namespace {

// A setup step that fails after the fork can't throw into the test, so it shows as this exit code.
constexpr int kExecFailed = 127;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void StartProgram(const std::vector<char*>& argv, const ChildOptions& options, int outFd, int errFd)
{
    // An ignored signal stays ignored across exec, so each is reset here.
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    const int input = ::open("/dev/null", O_RDONLY);
    // The copies made by dup2 lack the close-on-exec flag, so they outlive exec while the pipe
    // ends themselves close.
    if (input < 0 || ::dup2(input, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) ::_exit(kExecFailed);
    if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) ::_exit(kExecFailed);
    if (options.fileSizeLimit) {
        const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit), static_cast<rlim_t>(*options.fileSizeLimit)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(kExecFailed);
    }
    if (options.memoryLimit) {
        const rlimit limit{static_cast<rlim_t>(*options.memoryLimit), static_cast<rlim_t>(*options.memoryLimit)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(kExecFailed);
    }
    if (options.user) {
        // The user id goes last: once root is given up, the groups can no longer be changed.
        if (::setgroups(options.groups.size(), options.groups.data()) != 0 || ::setgid(*options.user) != 0 || ::setuid(*options.user) != 0)
            ::_exit(kExecFailed);
    }
    if (options.startGate >= 0) {
        char go;
        while (::read(options.startGate, &go, 1) < 0 && errno == EINTR) {
        }
    }
    ::execv(argv[0], argv.data());
    ::_exit(kExecFailed);
}

void Append(int fd, std::string& text, bool& open)
{
    char buffer[4096];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) text.append(buffer, static_cast<std::size_t>(count));
    else if (count == 0 || errno != EINTR) open = false;
}

} // namespace

CChildProcess::CChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options)
{
    // Built before the fork because allocating memory is not async-signal-safe.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    startedAt = Now();
    pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    // The child never returns from this call. The parent must close its write ends below, or Wait
    // would never see the end of the streams.
    if (pid == 0) StartProgram(argv, options, out[1], err[1]);
    ::close(out[1]);
    ::close(err[1]);
    outFd = out[0];
    errFd = err[0];
}

CChildProcess::~CChildProcess()
{
    if (!waited) {
        Kill(SIGKILL);
        Wait();
    }
}

void CChildProcess::Kill(int signal)
{
    // Once reaped, the pid may belong to another process, so no signal is sent then.
    if (pid > 0 && !waited) ::kill(pid, signal);
}

ChildResult CChildProcess::Wait()
{
    ChildResult result;
    bool outOpen = true;
    bool errOpen = true;
    // Both pipes are read in turn as data comes; draining one first could leave the child blocked
    // on the other when full.
    while (outOpen || errOpen) {
        // poll skips a negative descriptor, so a finished stream no longer wakes the loop.
        pollfd fds[2] = {{outOpen ? outFd : -1, POLLIN, 0}, {errOpen ? errFd : -1, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (outOpen && fds[0].revents != 0) Append(outFd, result.out, outOpen);
        if (errOpen && fds[1].revents != 0) Append(errFd, result.err, errOpen);
    }
    ::close(outFd);
    ::close(errFd);
    outFd = errFd = -1;

    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.peakKilobytes = usage.ru_maxrss;
    result.seconds = Now() - startedAt;
    waited = true;
    // A child that exits with 3 gives exitCode 3 and termSignal 0; one ended by SIGKILL gives -1
    // and 9.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.termSignal = WTERMSIG(status);
    return result;
}

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options)
{
    CChildProcess child(argv, options);
    return child.Wait();
}

std::string FaultReport(const ChildResult& result)
{
    for (const char* marker : {"runtime error:", "AddressSanitizer", "LeakSanitizer", "terminate called"}) {
        const std::size_t at = result.err.find(marker);
        // Keeps up to 200 bytes of context: a marker at 500 gives text from 300, one at 50 from
        // the start.
        if (at != std::string::npos) return result.err.substr(at > 200 ? at - 200 : 0, 2000);
    }
    return {};
}

} // namespace tavrik::testing

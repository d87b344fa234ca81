/*
 * Forks a child to try a file lock from outside the test process and hands the answer back as its
 * exit status.
 */
#include "tests/platform/other_process.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrik::testing {

namespace {

// A file that cannot be opened counts as not lockable. The descriptor is left open, and the
// child's exit releases the lock.
bool TryLock(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

int WaitForExit(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

bool OtherProcessCanLock(const std::string& path)
{
    return RunInChild([&path] { return TryLock(path) ? 0 : 1; }) == 0;
}

int RunInChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        int result = 125;
        try {
            result = body();
        } catch (...) {
            // An exception leaving the child would unwind into the parent's test code, running
            // there twice.
            result = 126;
        }
        ::_exit(result);
    }
    return WaitForExit(child);
}

} // namespace tavrik::testing

#include "tests/platform/other_process.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrik::testing {

namespace {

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

COtherProcessLock::COtherProcessLock(const std::string& path)
{
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        const char status = TryLock(path) ? 'L' : 'F';
        (void)!::write(ready[1], &status, 1);
        char ignored;
        (void)!::read(release[0], &ignored, 1); // returns when the parent closes its end
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    releaseFd = release[1];
    char status = 0;
    if (child > 0 && ::read(ready[0], &status, 1) == 1) held = status == 'L';
    ::close(ready[0]);
}

COtherProcessLock::~COtherProcessLock()
{
    if (releaseFd >= 0) ::close(releaseFd);
    if (child > 0) WaitForExit(child);
}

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
            result = 126;
        }
        ::_exit(result);
    }
    return WaitForExit(child);
}

} // namespace tavrik::testing

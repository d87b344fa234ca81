/*
 * Holds a file lock in a forked child, steered by two pipes. The child reports on the first
 * whether it got the lock, then blocks on the second until the parent closes its end.
 */
#include "tests/support/lock_holder.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrik::testing {

CLockHolder::CLockHolder(const std::string& path)
{
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe failed");
    child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const char status = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &status, 1);
        char ignored;
        (void)!::read(release[0], &ignored, 1); // returns when the parent closes its end
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    releaseFd = release[1];
    char status = 'n';
    // Waits until the child has tried to lock; a child that died gives end of file instead.
    const bool answered = ::read(ready[0], &status, 1) == 1;
    ::close(ready[0]);
    if (!answered || status != 'y') {
        // A constructor that throws gets no destructor call, so the child is released and reaped
        // here.
        this->~CLockHolder();
        throw std::runtime_error("the second process could not lock " + path);
    }
}

CLockHolder::~CLockHolder()
{
    // Must precede waitpid: the child exits only once this end is closed.
    if (releaseFd >= 0) ::close(releaseFd);
    releaseFd = -1;
    if (child > 0) ::waitpid(child, nullptr, 0);
    child = -1;
}

} // namespace tavrik::testing

#include "platform/posix/file_locks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace tavrik::posix {

namespace {

// A lock call that fails so can never succeed here: the file system has no such locks.
bool LocksUnsupported(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL; }

} // namespace

FileCause LockWholeFile(int fd, LockKind kind)
{
    const int operation = (kind == LockKind::shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    while (::flock(fd, operation) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return FileCause::sharingViolation;
        if (LocksUnsupported(errno)) break;
        return FileCause::lockViolation;
    }
    struct flock record {};
    record.l_type = kind == LockKind::shared ? F_RDLCK : F_WRLCK;
    record.l_whence = SEEK_SET; // l_start 0, l_len 0: the whole file, however long it grows
    while (::fcntl(fd, F_OFD_SETLK, &record) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        if (LocksUnsupported(error)) break;
        ::flock(fd, LOCK_UN);
        return error == EAGAIN || error == EACCES ? FileCause::sharingViolation : FileCause::lockViolation;
    }
    return FileCause::none;
}

bool TryLockExclusively(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

} // namespace tavrik::posix

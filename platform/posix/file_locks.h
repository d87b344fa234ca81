#pragma once

#include "platform/file_cause.h"

namespace tavrik::posix {

enum class LockKind { shared, exclusive };

// Locks the whole open file with both kinds of lock the system has, so that programs using
// either are seen: a `flock` lock and an open-file-description record lock (which conflicts
// with the `fcntl`/`lockf` locks of other programs). Never waits: a conflicting lock gives
// sharingViolation. A file system that supports neither kind leaves the file unlocked.
// The locks go with the descriptor's last close.
FileCause LockWholeFile(int fd, LockKind kind);

// True when an exclusive `flock` lock on `fd` was free and is now held.
bool TryLockExclusively(int fd);

} // namespace tavrik::posix

#pragma once

#include <string>
#include <sys/stat.h>

namespace tavrik::posix {

// The kernel's own protection in world-writable sticky folders (/tmp), applied here whatever
// fs.protected_symlinks and fs.protected_regular are set to: there a symbolic link is followed
// only when it belongs to the folder's owner or to us, and an existing file of another user is
// never opened for writing. Anybody may plant a file or a link in such a folder; this keeps
// what they plant from leading our writes or reads elsewhere.

enum class LinkCheck {
    trusted,   // reached through no link the rule forbids
    forbidden, // through a link the rule forbids
    changed,   // the path leads elsewhere than the open file now: replaced meanwhile
};

// Checks the open file `opened`, reached through `path`: every link along the path against its
// folder, following the path again after the open, so that a link planted between the two
// shows as a change. A path through /proc's magic links is left to their own checks.
// `stickyOwner`, when given, receives the owner of the folder holding the file when that folder
// is sticky and world-writable, else -1.
LinkCheck CheckLinksTo(const std::string& path, const struct stat& opened, long long* stickyOwner = nullptr);

// For a path that names nothing yet: false when a link the rule forbids leads to it.
bool MayFollowLinksOf(const std::string& path);

// The owner of `folder` when it is sticky and world-writable, else -1 (as CheckLinksTo gives
// it for a file in that folder).
long long StickyOwnerOf(const std::string& folder);

// True when the existing file `file` may be opened for writing: not another user's in a sticky
// world-writable folder, unless the folder is that user's (`stickyOwner` as given above).
bool MayWriteExisting(const struct stat& file, long long stickyOwner);

} // namespace tavrik::posix

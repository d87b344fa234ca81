#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/posix/descriptor.h"

namespace tavrik::posix {

// Opens `path` as open(2) does, symbolic links followed by the kernel under its own rules,
// but fails with ELOOP on a path through one of /proc's magic links (/proc/self/fd/N, and
// /dev/stdout through it), which name an open file rather than a place in a folder.
int OpenWithoutMagicLinks(const std::string& path, int flags, mode_t mode = 0);

// Opens `path` only when no symbolic link at all lies along it, so that the rules for links
// have nothing to check; -1 otherwise, with errno ELOOP when one does (and ENOSYS where the
// kernel cannot tell), or the open's own error.
int OpenWithoutLinks(const std::string& path, int flags);

// The folder entry that names an open file: the folder open as a path-only descriptor and
// the entry's name within it.
struct FileLocation {
    CDescriptor folder;
    std::string name;
};

// Finds the entry that names the open file `info` describes (opened through `path`): the
// path's own last part when that is the file itself, else the place the kernel knows the open
// file `fd` by, when /proc shows it. False when no entry names that file now (it was renamed
// or replaced meanwhile, or its place cannot be known).
bool LocateOpenFile(int fd, const struct stat& info, const std::string& path, FileLocation& location);

} // namespace tavrik::posix

#include "platform/posix/target_location.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavrik::posix {

namespace {

// The entry `name` of `folder` is the file `info` describes, not a link to it.
bool EntryIsFile(const CDescriptor& folder, const std::string& name, const struct stat& info)
{
    struct stat entry {};
    return folder.Valid() && ::fstatat(folder.Get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(entry.st_mode) && SameFile(entry, info);
}

bool TryLocation(const std::string& path, const struct stat& info, FileLocation& location)
{
    const std::string name = NameOf(path);
    if (name.empty()) return false;
    CDescriptor folder(::open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!EntryIsFile(folder, name, info)) return false;
    location.folder = std::move(folder);
    location.name = name;
    return true;
}

} // namespace

namespace {

// openat2(2) from the current folder, retried when interrupted; -1 with errno otherwise.
long OpenResolving(const std::string& path, int flags, mode_t mode, std::uint64_t resolve)
{
    open_how how {};
    how.flags = static_cast<std::uint64_t>(flags);
    how.mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode : 0;
    how.resolve = resolve;
    for (;;) {
        const long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
        if (fd >= 0 || (errno != EINTR && errno != EAGAIN)) return fd;
    }
}

} // namespace

int OpenWithoutMagicLinks(const std::string& path, int flags, mode_t mode)
{
    const long fd = OpenResolving(path, flags, mode, RESOLVE_NO_MAGICLINKS);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno != ENOSYS) return -1;
    // A kernel without openat2 has no way to tell magic links: open as ever.
    return ::open(path.c_str(), flags, mode);
}

int OpenWithoutLinks(const std::string& path, int flags)
{
    return static_cast<int>(OpenResolving(path, flags, 0, RESOLVE_NO_SYMLINKS));
}

bool LocateOpenFile(int fd, const struct stat& info, const std::string& path, FileLocation& location)
{
    if (TryLocation(path, info, location)) return true;
    // The path's last part is a link (or was replaced meanwhile): ask where the file is.
    char target[PATH_MAX + 1];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(self.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target || target[0] != '/') return false;
    return TryLocation(std::string(target, static_cast<std::size_t>(length)), info, location);
}

} // namespace tavrik::posix

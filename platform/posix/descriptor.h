/*
 * Gives the POSIX file code a move-only owner for a descriptor, file identities taken from stat
 * results, and a purely textual split of a path at its last '/'. A descriptor has one owner at a
 * time and -1 stands for none, so a move empties its source and the descriptor is closed once.
 */
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/file.h"

namespace tavrik::posix {

// Owns one file descriptor and closes it.
class CDescriptor {
public:
    CDescriptor() = default;
    explicit CDescriptor(int fd) : fd(fd) {}
    ~CDescriptor() { Reset(); }
    CDescriptor(CDescriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    CDescriptor& operator=(CDescriptor&& other) noexcept
    {
        if (this != &other) Reset(std::exchange(other.fd, -1));
        return *this;
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;

    int Get() const { return fd; }
    bool Valid() const { return fd >= 0; }
    // The caller must close the descriptor from here on.
    int Release() { return std::exchange(fd, -1); }
    void Reset(int newFd = -1)
    {
        // newFd must not be the descriptor already held: it would be closed and then kept.
        if (fd >= 0) ::close(fd);
        fd = newFd;
    }

private:
    int fd = -1;
};

inline FileIdentity IdentityOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Inode numbers are unique only within one device, so both must match.
inline bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The folder part of a path ("." when it has none) and its last part (empty when it ends in '/').
inline std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // For "/a" the general case would give an empty string instead of the root.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

inline std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace tavrik::posix

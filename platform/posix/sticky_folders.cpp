#include "platform/posix/sticky_folders.h"

#include <climits>
#include <deque>
#include <unistd.h>

#include "platform/posix/descriptor.h"

namespace tavrik::posix {

namespace {

constexpr int kMaxLinks = 40; // as many as the kernel follows in one path

bool StickyWorldWritable(const struct stat& folder)
{
    return S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// Empty parts are dropped: "/a//b/" gives "a" and "b". At the front, order is kept: link text
// "x/y" before a remaining "z" gives x, y, z.
void SplitInto(const std::string& path, std::deque<std::string>& parts, bool front)
{
    std::deque<std::string> found;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) found.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (front) parts.insert(parts.begin(), found.begin(), found.end());
    else parts.insert(parts.end(), found.begin(), found.end());
}

std::string ParentOf(const std::string& resolved)
{
    const std::size_t slash = resolved.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : resolved.substr(0, slash);
}

enum class Walk { reached, magic, forbidden, unreachable };

// Follows `path` part by part as the kernel does, checking each link against its folder;
// `resolved` ends as the path with no link left.
Walk FollowPath(const std::string& path, std::string& resolved)
{
    std::deque<std::string> parts;
    if (path.empty() || path[0] != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr) return Walk::unreachable;
        SplitInto(cwd, parts, false);
    }
    SplitInto(path, parts, false);
    resolved = "/";
    int links = 0;
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        if (part == ".") continue;
        // No link is left in `resolved`, so its textual parent is the real one: with /tmp/l
        // pointing to /var/log, "/tmp/l/.." is /var, not /tmp.
        if (part == "..") {
            resolved = ParentOf(resolved);
            continue;
        }
        const std::string next = resolved == "/" ? "/" + part : resolved + "/" + part;
        struct stat entry {};
        if (::lstat(next.c_str(), &entry) != 0) return Walk::unreachable;
        if (!S_ISLNK(entry.st_mode)) {
            resolved = next;
            continue;
        }
        // The text of a link here need not be a path that can be walked, so the walk stops before
        // reading it.
        if (resolved == "/proc" || resolved.starts_with("/proc/")) return Walk::magic;
        struct stat folder {};
        if (::stat(resolved.c_str(), &folder) != 0) return Walk::unreachable;
        // With a folder of uid 0 and a process of uid 1000, links owned by 0 or 1000 pass and one
        // owned by 1001 is forbidden.
        if (StickyWorldWritable(folder) && entry.st_uid != folder.st_uid && entry.st_uid != ::geteuid())
            return Walk::forbidden;
        // Counted over the whole walk, so links that point at each other end at the 41st.
        if (++links > kMaxLinks) return Walk::unreachable;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(next.c_str(), target, sizeof target);
        // readlink cuts long text silently; a full buffer may be such a cut, so it is refused.
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return Walk::unreachable;
        const std::string text(target, static_cast<std::size_t>(length));
        // A relative link goes on from the folder holding it, because `resolved` was not advanced
        // to the link itself.
        if (text[0] == '/') resolved = "/";
        SplitInto(text, parts, true);
    }
    return Walk::reached;
}

} // namespace

LinkCheck CheckLinksTo(const std::string& path, const struct stat& opened, long long* stickyOwner)
{
    if (stickyOwner != nullptr) *stickyOwner = -1;
    std::string resolved;
    switch (FollowPath(path, resolved)) {
    case Walk::magic: return LinkCheck::trusted;
    case Walk::forbidden: return LinkCheck::forbidden;
    case Walk::unreachable: return LinkCheck::changed;
    case Walk::reached: break;
    }
    struct stat found {};
    if (::stat(resolved.c_str(), &found) != 0 || !SameFile(found, opened)) return LinkCheck::changed;
    if (stickyOwner != nullptr && resolved != "/") *stickyOwner = StickyOwnerOf(ParentOf(resolved));
    return LinkCheck::trusted;
}

// A dangling link ends as unreachable and still passes, which lets OpenTarget create the file it
// names.
bool MayFollowLinksOf(const std::string& path)
{
    std::string resolved;
    return FollowPath(path, resolved) != Walk::forbidden;
}

long long StickyOwnerOf(const std::string& folder)
{
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && StickyWorldWritable(info) ? static_cast<long long>(info.st_uid) : -1;
}

// A negative owner means no sticky folder applies. The wider type keeps -1 distinct from every
// uid.
bool MayWriteExisting(const struct stat& file, long long stickyOwner)
{
    return stickyOwner < 0 || file.st_uid == ::geteuid() || static_cast<long long>(file.st_uid) == stickyOwner;
}

} // namespace tavrik::posix

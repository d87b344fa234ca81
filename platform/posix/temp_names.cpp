#include "platform/posix/temp_names.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/descriptor.h"
#include "platform/posix/file_locks.h"
#include "platform/temp_name_form.h"

namespace tavrik::posix {

namespace {


std::string TagFromBytes(const std::array<unsigned char, kTempTagLength>& noise)
{
    std::string tag;
    for (unsigned char byte : noise) tag += kTempTagAlphabet[byte % kTempTagAlphabet.size()];
    return tag;
}

std::string RandomTag()
{
    std::array<unsigned char, kTempTagLength> noise{};
    if (::getrandom(noise.data(), noise.size(), 0) != static_cast<ssize_t>(noise.size())) {
        // No entropy source: the name is then only unique, which O_EXCL still makes safe.
        static unsigned counter = 0;
        auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        seed ^= static_cast<unsigned long long>(::getpid()) << 32;
        seed += ++counter * 0x9E3779B97F4A7C15ULL;
        for (unsigned char& byte : noise) {
            byte = static_cast<unsigned char>(seed >> 56);
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        }
    }
    return TagFromBytes(noise);
}

std::string SlotTag(const std::string& stem, int slot)
{
    std::uint64_t hash = kSlotHashStart;
    for (const unsigned char c : stem) hash = SlotHashStep(hash, c);
    return TagFromBytes(SlotTagBytes(SlotHashStep(hash, static_cast<std::uint64_t>(slot + 1))));
}

std::string TempStem(const std::string& name)
{
    if (name.size() <= kMaxTempStem) return name;
    std::size_t cut = kMaxTempStem;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

std::string Prefix(const std::string& targetName) { return "." + TempStem(targetName) + "." + std::string(kTempMarker); }

// What makes a file one a writer of ours left, as far as its state shows: a regular file of
// ours with no other name, of a size we could have written.
bool LooksLeftByUs(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid() && info.st_size >= 0 &&
           static_cast<std::uint64_t>(info.st_size) <= kMaxTemporaryBytes;
}

// True only when the kernel says that no process holds a record lock of either kind (open file
// description or POSIX `fcntl`/`lockf`) on any part of the file. A probe that fails proves nothing.
bool NoRecordLock(int fd)
{
    for (const int command : {F_OFD_GETLK, F_GETLK}) {
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET; // l_start 0, l_len 0: the whole file
        int result = 0;
        while ((result = ::fcntl(fd, command, &probe)) != 0 && errno == EINTR) {}
        if (result != 0 || probe.l_type != F_UNLCK) return false;
    }
    return true;
}

// Takes an exclusive `flock` lock without waiting; false when another holds one or the file
// system has none.
bool TakeFlock(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

void RemoveIfLeftByUs(int folderFd, const std::string& name)
{
    // Only regular files are opened: a device opened could take it as a request.
    struct stat found {};
    if (::fstatat(folderFd, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0 || !LooksLeftByUs(found)) return;
    const CDescriptor left(::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat opened {};
    if (!left.Valid() || ::fstat(left.Get(), &opened) != 0 || !SameFile(opened, found)) return;
    if (!NoRecordLock(left.Get()) || !TakeFlock(left.Get())) return;
    // Held from here on: no writer of ours can take it up again. Seen once more, as it is now.
    struct stat named {};
    if (::fstat(left.Get(), &opened) != 0 || !LooksLeftByUs(opened) ||
        ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(named, opened))
        return;
    ::unlinkat(folderFd, name.c_str(), 0);
}

} // namespace

std::string TemporaryName(const std::string& targetName, int slot)
{
    const std::string tag = slot >= 0 && slot < kTemporarySlots ? SlotTag(TempStem(targetName), slot) : RandomTag();
    return Prefix(targetName) + tag + std::string(kTempSuffix);
}

void RemoveLeftTemporaries(int folderFd, const std::string& targetName)
{
    // A file is removed only when all of this holds, which together prove it a temporary of
    // ours whose writer is gone:
    // - its name is one of this target's slot names: our marker and a hash nobody would type;
    // - it is a regular file with one link, owned by the effective user, no larger than
    //   anything we write: another user's file, or a name that still matters elsewhere, stays;
    // - nobody holds a lock of any kind on it (flock, OFD, POSIX), and this sweep can take the
    //   flock itself. That alone proves its writer gone, so no age is asked for: a writer of
    //   ours locks an unnamed temporary before it gets a name, and a named one right after
    //   making it, then checks that the name is still its file and takes another name if not;
    //   once it holds the lock nobody else can take it until the writer ends. A file system
    //   without locks never lets the sweep lock, so nothing is removed there.
    // Only the slot names are looked up, never the whole folder. A temporary that had to take
    // a random name (every slot in use) is not found; its writer removes it unless killed.
    for (int slot = 0; slot < kTemporarySlots; ++slot) RemoveIfLeftByUs(folderFd, TemporaryName(targetName, slot));
}

} // namespace tavrik::posix

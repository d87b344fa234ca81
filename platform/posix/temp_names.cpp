#include "platform/posix/temp_names.h"

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/descriptor.h"
#include "platform/posix/file_locks.h"
#include "platform/temp_name_form.h"

namespace tavrik::posix {

namespace {

std::string RandomTag()
{
    unsigned char noise[kTempTagLength];
    if (::getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) {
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
    std::string tag;
    for (unsigned char byte : noise) tag += kTempTagAlphabet[byte % kTempTagAlphabet.size()];
    return tag;
}

std::string TempStem(const std::string& name)
{
    if (name.size() <= kMaxTempStem) return name;
    std::size_t cut = kMaxTempStem;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

bool IsTagCharacter(char c) { return c != '\0' && kTempTagAlphabet.find(c) != std::string_view::npos; }

} // namespace

std::string TemporaryName(const std::string& targetName)
{
    return "." + TempStem(targetName) + "." + RandomTag() + std::string(kTempSuffix);
}

bool IsTemporaryOf(const std::string& entry, const std::string& targetName)
{
    const std::string prefix = "." + TempStem(targetName) + ".";
    if (entry.size() != prefix.size() + kTempTagLength + kTempSuffix.size()) return false;
    if (entry.compare(0, prefix.size(), prefix) != 0) return false;
    if (entry.compare(entry.size() - kTempSuffix.size(), kTempSuffix.size(), kTempSuffix) != 0) return false;
    for (std::size_t k = prefix.size(); k < prefix.size() + kTempTagLength; ++k)
        if (!IsTagCharacter(entry[k])) return false;
    return true;
}

void RemoveLeftTemporaries(int folderFd, const std::string& targetName)
{
    // Listing needs a readable descriptor of the folder; a folder that cannot be listed keeps
    // what it holds.
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* folder = ::fdopendir(listFd);
    if (folder == nullptr) {
        ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (!IsTemporaryOf(name, targetName)) continue;
        // Only regular files are opened: a device opened could take it as a request.
        struct stat found {};
        if (::fstatat(folderFd, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(found.st_mode)) continue;
        CDescriptor left(::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat opened {};
        if (!left.Valid() || ::fstat(left.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
        // A live writer holds its temporary locked from the moment it has a name.
        if (!TryLockExclusively(left.Get())) continue;
        struct stat named {};
        if (::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(named, opened))
            ::unlinkat(folderFd, name.c_str(), 0);
    }
    ::closedir(folder);
}

} // namespace tavrik::posix

#include "platform/file.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavrik {

namespace {

constexpr int kMaxLinkHops = 40;       // the kernel's own limit for a chain of links
constexpr int kTempNameAttempts = 100; // fresh names tried before giving up on EEXIST
constexpr std::size_t kTempTagLength = 6;
// The target's name is cut to this in the temporary's name, so that ".<name>.XXXXXX.tmp"
// stays within the 255 bytes a file name may have.
constexpr std::size_t kMaxTempStemBytes = 200;
constexpr mode_t kPermissionBits = 0777;
constexpr mode_t kWriteBits = 0222;

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void CloseDescriptor(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

FileCause CauseFromIoErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return FileCause::diskFull;
    case EIO: return FileCause::hardIO;
    default: return FileCause::generic;
    }
}

[[noreturn]] void ThrowIoError(int error, const std::string& path)
{
    throw CFileException(CauseFromIoErrno(error), path, error);
}

// The exclusive lock that keeps other openers out; fails at once when another holds one.
FileCause LockExclusively(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? FileCause::sharingViolation : FileCause::lockViolation;
    }
    return FileCause::none;
}

// The text of the symbolic link at `path`; false with errno set when it cannot be read.
bool ReadLink(const std::string& path, std::string& target)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2); // the text may have been cut: read again
    }
}

// Follows the chain of symbolic links at `path` to the file it ends in, which need not exist
// (a dangling link names the file to create). Returns 0, or the errno that stopped it.
int ResolveLinks(const std::string& path, std::string& resolved)
{
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) return errno;
            resolved = current;
            return 0;
        }
        if (!S_ISLNK(info.st_mode)) {
            resolved = current;
            return 0;
        }
        std::string target;
        if (!ReadLink(current, target)) return errno;
        // A relative link text is relative to the folder holding the link.
        current = !target.empty() && target.front() == '/' ? target : FolderOf(current) + "/" + target;
    }
    return ELOOP;
}

// Six letters or digits nobody can guess, for the temporary's name.
std::string RandomTag()
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t alphabetSize = sizeof kAlphabet - 1;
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
    for (unsigned char byte : noise) tag += kAlphabet[byte % alphabetSize];
    return tag;
}

// The target's name as the temporary's name carries it: cut to fit, never inside a UTF-8 character.
std::string TempStem(const std::string& name)
{
    if (name.size() <= kMaxTempStemBytes) return name;
    std::size_t cut = kMaxTempStemBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

} // namespace

FileCause CauseFromOpenErrno(int error, const std::string& path)
{
    switch (error) {
    case ENOENT: return IsFolder(FolderOf(path)) ? FileCause::fileNotFound : FileCause::badPath;
    case ENOTDIR:
    case ENAMETOOLONG: return FileCause::badPath;
    case EACCES:
    case EPERM:
    case EROFS: return FileCause::accessDenied;
    case EMFILE:
    case ENFILE: return FileCause::tooManyOpenFiles;
    case ENOSPC:
    case EDQUOT: return FileCause::diskFull;
    default: return FileCause::generic;
    }
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool NamesExistingFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// ---- CFile

CFile::~CFile() { Close(); }

FileCause CFile::OpenForReading(const std::string& filePath)
{
    Close();
    // Non-blocking, so that a FIFO without a writer or a device opens at once.
    const int opened = ::open(filePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (opened < 0) return CauseFromOpenErrno(errno, filePath);

    struct stat info {};
    if (::fstat(opened, &info) != 0) {
        const int error = errno;
        ::close(opened);
        return CauseFromOpenErrno(error, filePath);
    }
    const bool isRegular = S_ISREG(info.st_mode);
    if (isRegular) {
        const FileCause lock = LockExclusively(opened);
        if (lock != FileCause::none) {
            ::close(opened);
            return lock;
        }
    }
    fd = opened;
    regular = isRegular;
    identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    path = filePath;
    return FileCause::none;
}

std::uint64_t CFile::GetLength() const
{
    struct stat info {};
    if (fd < 0 || !regular || ::fstat(fd, &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

void CFile::Read(void* buffer, std::size_t size)
{
    if (fd < 0 || !regular) throw CFileException(FileCause::invalidFile, path, 0);
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t count = ::read(fd, bytes, size);
        if (count < 0) {
            if (errno == EINTR) continue;
            ThrowIoError(errno, path);
        }
        if (count == 0) throw CFileException(FileCause::endOfFile, path, 0);
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
}

void CFile::Close()
{
    CloseDescriptor(fd); // closing also releases the lock
    regular = false;
}

// ---- CSafeFileWriter

CSafeFileWriter::~CSafeFileWriter() { Discard(); }

FileCause CSafeFileWriter::Open(const std::string& path)
{
    Discard();
    reportPath = path;

    std::string resolved;
    if (const int error = ResolveLinks(path, resolved); error != 0) return CauseFromOpenErrno(error, path);

    if (NameOf(resolved).empty()) return FileCause::badPath; // no file name: "" or "folder/"

    struct stat target {};
    const bool exists = ::stat(resolved.c_str(), &target) == 0;
    if (!exists && errno != ENOENT) return CauseFromOpenErrno(errno, resolved);
    if (exists) {
        // Only a regular file is replaced: a directory, a device or a FIFO is never opened
        // here nor renamed over.
        if (!S_ISREG(target.st_mode)) return FileCause::accessDenied;
        // Without any write bit the file is read-only, for root as well.
        if ((target.st_mode & kWriteBits) == 0) return FileCause::accessDenied;
        const int lockFd = ::open(resolved.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (lockFd < 0) return CauseFromOpenErrno(errno, resolved);
        if (::fstat(lockFd, &target) != 0 || !S_ISREG(target.st_mode)) {
            ::close(lockFd);
            return FileCause::accessDenied; // replaced by something else meanwhile
        }
        if (const FileCause lock = LockExclusively(lockFd); lock != FileCause::none) {
            ::close(lockFd);
            return lock;
        }
        targetLockFd = lockFd;
    }

    const std::string tempPrefix = FolderOf(resolved) + "/." + TempStem(NameOf(resolved)) + ".";
    for (int attempt = 0; attempt < kTempNameAttempts && tempFd < 0; ++attempt) {
        std::string candidate = tempPrefix + RandomTag() + ".tmp";
        // 0666: a new file gets what the umask allows, as any newly created file does.
        const int created = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (created >= 0) {
            tempFd = created;
            tempPath = std::move(candidate);
        } else if (errno != EEXIST && errno != EINTR) {
            const int error = errno;
            CloseDescriptor(targetLockFd);
            return CauseFromOpenErrno(error, candidate);
        }
    }
    if (tempFd < 0) {
        CloseDescriptor(targetLockFd);
        return FileCause::generic;
    }

    if (exists) {
        // The replacement keeps the owner where allowed, and the permission bits.
        if ((target.st_uid != ::geteuid() || target.st_gid != ::getegid())
            && ::fchown(tempFd, target.st_uid, target.st_gid) != 0) {
            // Only root may give a file away; otherwise the writer stays its owner.
        }
        if (::fchmod(tempFd, target.st_mode & kPermissionBits) != 0) {
            const int error = errno;
            Discard();
            return CauseFromOpenErrno(error, resolved);
        }
    }
    targetPath = std::move(resolved);
    return FileCause::none;
}

void CSafeFileWriter::Write(const void* data, std::size_t size)
{
    if (tempFd < 0) throw CFileException(FileCause::generic, reportPath, EBADF);
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t count = ::write(tempFd, bytes, size);
        if (count <= 0) {
            if (count < 0 && errno == EINTR) continue;
            const int error = count < 0 ? errno : ENOSPC; // nothing taken: no room left
            Discard();
            ThrowIoError(error, reportPath);
        }
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
}

void CSafeFileWriter::Commit()
{
    if (tempFd < 0) throw CFileException(FileCause::generic, reportPath, EBADF);

    int error = 0;
    while (::fsync(tempFd) != 0) {
        if (errno == EINTR) continue;
        error = errno;
        break;
    }
    // close() reports late write errors of some file systems; the descriptor is gone either way.
    const int closed = ::close(tempFd);
    tempFd = -1;
    if (error == 0 && closed != 0 && errno != EINTR) error = errno;
    if (error == 0 && ::rename(tempPath.c_str(), targetPath.c_str()) != 0) error = errno;
    if (error != 0) {
        Discard();
        ThrowIoError(error, reportPath);
    }
    tempPath.clear(); // it is the target now

    // The new name is durable only once the folder is on disk as well. Some file systems
    // cannot sync a folder (EINVAL); that is no failure of ours.
    const int folderFd = ::open(FolderOf(targetPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        if (::fsync(folderFd) != 0 && errno != EINVAL) error = errno;
        ::close(folderFd);
    }
    Discard();
    if (error != 0) ThrowIoError(error, reportPath);
}

void CSafeFileWriter::Discard()
{
    CloseDescriptor(tempFd);
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    tempPath.clear();
    CloseDescriptor(targetLockFd);
    targetPath.clear();
}

} // namespace tavrik

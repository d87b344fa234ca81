#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/file.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/file_errno.h"
#include "platform/posix/file_locks.h"
#include "platform/posix/sticky_folders.h"

namespace tavrik {

using namespace posix;

namespace {

// Opens tried of a path that leads elsewhere each time the file is open.
constexpr int kOpenAttempts = 3;
// Reads taken before a file that keeps changing is given up.
constexpr int kSteadyReadAttempts = 5;
// A file modified less than this long ago may be in the middle of being rewritten: a program
// that writes it in several pieces shows a mix of old and new bytes between them. It is taken
// only once it has stayed unchanged that long. Every write sets the modification time, so it
// tells; a program that dates a file back once it is complete is taken at once.
constexpr long long kSettleNanoseconds = 30'000'000;

bool SameState(const struct stat& a, const struct stat& b)
{
    return SameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

long long Nanoseconds(const timespec& time) { return time.tv_sec * 1'000'000'000LL + time.tv_nsec; }

// Waits until the file described by `read` has been unchanged for the settling time; false
// when it changed meanwhile.
bool SettledSince(int fd, const struct stat& read, const std::string& path)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long age = Nanoseconds(now) - Nanoseconds(read.st_mtim);
    if (age >= kSettleNanoseconds) return true;
    const long long wait = std::min(kSettleNanoseconds, kSettleNanoseconds - age);
    const timespec pause{static_cast<time_t>(wait / 1'000'000'000LL), static_cast<long>(wait % 1'000'000'000LL)};
    ::nanosleep(&pause, nullptr);
    struct stat later {};
    if (::fstat(fd, &later) != 0) ThrowIoError(errno, path);
    return SameState(read, later);
}


// Reads `size` bytes from the start; the count read, fewer at the end of the file.
std::size_t ReadFromStart(int fd, unsigned char* bytes, std::size_t size, const std::string& path)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::pread(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (count < 0) {
            if (errno == EINTR) continue;
            ThrowIoError(errno, path);
        }
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    return done;
}

} // namespace

struct CFile::Impl {
    CDescriptor fd;
    bool regular = false;
    bool folder = false;
    FileIdentity identity;
    std::string path;
};

CFile::CFile() : impl(std::make_unique<Impl>()) {}

CFile::~CFile() = default;

FileCause CFile::OpenForReading(const std::string& filePath)
{
    Close();
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        // Non-blocking, so that a FIFO without a writer or a device opens at once.
        CDescriptor opened(::open(filePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!opened.Valid()) return CauseFromOpenErrno(errno, filePath);

        struct stat info {};
        if (::fstat(opened.Get(), &info) != 0) return CauseFromOpenErrno(errno, filePath);
        // No link a stranger planted in a sticky world-writable folder is followed; a path that
        // led elsewhere once the file was open is opened again.
        const LinkCheck links = CheckLinksTo(filePath, info);
        if (links == LinkCheck::forbidden) return FileCause::accessDenied;
        if (links == LinkCheck::changed) continue;
        const bool isRegular = S_ISREG(info.st_mode);
        if (isRegular) {
            if (const FileCause lock = LockWholeFile(opened.Get(), LockKind::shared); lock != FileCause::none) return lock;
        }
        impl->fd = std::move(opened);
        impl->regular = isRegular;
        impl->folder = S_ISDIR(info.st_mode);
        impl->identity = IdentityOf(info);
        impl->path = filePath;
        return FileCause::none;
    }
    // Replaced at every attempt: another program is at work on it.
    return FileCause::sharingViolation;
}

bool CFile::IsOpen() const { return impl->fd.Valid(); }

bool CFile::IsRegular() const { return impl->regular; }

bool CFile::IsFolder() const { return impl->folder; }

const FileIdentity& CFile::Identity() const { return impl->identity; }

std::uint64_t CFile::GetLength() const
{
    struct stat info {};
    if (!impl->fd.Valid() || !impl->regular || ::fstat(impl->fd.Get(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

void CFile::Read(void* buffer, std::size_t size)
{
    if (!impl->fd.Valid() || !impl->regular) throw CFileException(FileCause::invalidFile, impl->path, 0);
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t count = ::read(impl->fd.Get(), bytes, size);
        if (count < 0) {
            if (errno == EINTR) continue;
            ThrowIoError(errno, impl->path);
        }
        if (count == 0) throw CFileException(FileCause::endOfFile, impl->path, 0);
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
}

bool CFile::ReadSteady(void* buffer, std::size_t size)
{
    if (!impl->fd.Valid() || !impl->regular) throw CFileException(FileCause::invalidFile, impl->path, 0);
    const int fd = impl->fd.Get();
    auto* first = static_cast<unsigned char*>(buffer);
    std::vector<unsigned char> second(size);
    for (int attempt = 0; attempt < kSteadyReadAttempts; ++attempt) {
        if (attempt > 0) ::usleep(static_cast<useconds_t>(attempt) * 2000); // let a writer finish
        struct stat before {};
        struct stat after {};
        if (::fstat(fd, &before) != 0) ThrowIoError(errno, impl->path);
        const std::size_t firstCount = ReadFromStart(fd, first, size, impl->path);
        const std::size_t secondCount = ReadFromStart(fd, second.data(), size, impl->path);
        if (::fstat(fd, &after) != 0) ThrowIoError(errno, impl->path);
        // A write changes the times before it changes the bytes; one still under way while
        // both reads ran shows as two reads that differ.
        if (!SameState(before, after) || firstCount != secondCount ||
            std::memcmp(first, second.data(), firstCount) != 0)
            continue;
        if (!SettledSince(fd, after, impl->path)) continue;
        if (firstCount < size) throw CFileException(FileCause::endOfFile, impl->path, 0);
        return true;
    }
    return false;
}

void CFile::Close()
{
    impl->fd.Reset(); // closing also releases the locks
    impl->regular = false;
    impl->folder = false;
}

} // namespace tavrik

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/file.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/file_errno.h"
#include "platform/posix/file_locks.h"
#include "platform/posix/sticky_folders.h"
#include "platform/posix/target_location.h"

namespace tavrik {

using namespace posix;

namespace {

// Opens tried of a path that leads elsewhere each time the file is open.
constexpr int kOpenAttempts = 3;
// Reads taken before a file that keeps changing is given up.
constexpr int kSteadyReadAttempts = 5;
// A file modified less than this long ago, by a program that may still have it open, may be in
// the middle of being rewritten: a program that writes it in several pieces shows a mix of old
// and new bytes between them. Such a file is taken only once it has stayed unchanged that long.
// Every write sets the modification time, so it tells; a program that dates a file back once it
// is complete is taken at once.
constexpr long long kSettleNanoseconds = 30'000'000;
// The second reading compares the file with the first in pieces of this size, so that it needs
// no second copy of the file.
constexpr std::size_t kComparedPiece = 64 * 1024;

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

// A read lease on an open file, held for as long as this object lives. The kernel grants one
// only while no program has the file open for writing, and until it is let go, a program that
// opens the file for writing waits: the file is read while nobody is writing it. Only the
// file's owner (or a program with CAP_LEASE) gets one, and only where the file system has them.
class CReadLease {
public:
    explicit CReadLease(int fd) : fd(fd)
    {
        // A program that opens the file for writing meanwhile makes the kernel signal the
        // holder: SIGURG, which is ignored unless handled, instead of SIGIO, which would end
        // the program.
        held = ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    }
    ~CReadLease()
    {
        if (held) ::fcntl(fd, F_SETLEASE, F_UNLCK);
    }
    CReadLease(const CReadLease&) = delete;
    CReadLease& operator=(const CReadLease&) = delete;

    bool Held() const { return held; }

private:
    int fd;
    bool held = false;
};

// Reads `size` bytes at `offset`; the count read, fewer at the end of the file.
std::size_t ReadAt(int fd, unsigned char* bytes, std::size_t size, std::size_t offset, const std::string& path)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (count < 0) {
            if (errno == EINTR) continue;
            ThrowIoError(errno, path);
        }
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    return done;
}

// Reads the file's first `size` bytes again, a piece at a time; true when they are `bytes`.
bool ReadsTheSameAgain(int fd, const unsigned char* bytes, std::size_t size, const std::string& path)
{
    std::vector<unsigned char> piece(std::min(size, kComparedPiece));
    for (std::size_t done = 0; done < size;) {
        const std::size_t wanted = std::min(piece.size(), size - done);
        if (ReadAt(fd, piece.data(), wanted, done, path) != wanted || std::memcmp(piece.data(), bytes + done, wanted) != 0)
            return false;
        done += wanted;
    }
    return true;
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
        // Non-blocking, so that a FIFO without a writer or a device opens at once. A path along
        // which no symbolic link lies at all, the usual one, has no link to check.
        constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
        CDescriptor opened(OpenWithoutLinks(filePath, kFlags));
        const bool linkFree = opened.Valid();
        if (!linkFree) opened = CDescriptor(::open(filePath.c_str(), kFlags));
        if (!opened.Valid()) return CauseFromOpenErrno(errno, filePath);

        struct stat info {};
        if (::fstat(opened.Get(), &info) != 0) return CauseFromOpenErrno(errno, filePath);
        // No link a stranger planted in a sticky world-writable folder is followed; a path that
        // led elsewhere once the file was open is opened again.
        const LinkCheck links = linkFree ? LinkCheck::trusted : CheckLinksTo(filePath, info);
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

CFile::SteadyRead CFile::ReadSteady(std::string& bytes, std::uint64_t least, std::uint64_t most)
{
    if (!impl->fd.Valid() || !impl->regular) throw CFileException(FileCause::invalidFile, impl->path, 0);
    const int fd = impl->fd.Get();
    SteadyRead result;
    for (int attempt = 0; attempt < kSteadyReadAttempts; ++attempt) {
        if (attempt > 0) ::usleep(static_cast<useconds_t>(attempt) * 2000); // let a writer finish
        struct stat before {};
        if (::fstat(fd, &before) != 0) ThrowIoError(errno, impl->path);
        result.length = static_cast<std::uint64_t>(before.st_size);
        if (result.length < least || result.length > most) {
            bytes.clear();
            result.outcome = SteadyRead::Outcome::lengthRefused;
            return result;
        }
        bytes.resize(static_cast<std::size_t>(result.length));
        auto* const data = reinterpret_cast<unsigned char*>(bytes.data());
        bool alike = false;
        bool leased = false;
        {
            const CReadLease lease(fd);
            leased = lease.Held();
            // A write still under way while both reads ran shows as two reads that differ, and
            // one that changed the length as a read that ends early. Under a lease no program
            // can write the file meanwhile: one read is enough.
            alike = ReadAt(fd, data, bytes.size(), 0, impl->path) == bytes.size() &&
                    (leased || ReadsTheSameAgain(fd, data, bytes.size(), impl->path));
        }
        struct stat after {};
        if (::fstat(fd, &after) != 0) ThrowIoError(errno, impl->path);
        if (!alike || !SameState(before, after)) continue;
        // Nobody had the file open for writing while it was read: it is taken as it is, however
        // lately it was written. Otherwise a writer may be between two pieces.
        if (!leased && !SettledSince(fd, after, impl->path)) continue;
        result.outcome = SteadyRead::Outcome::read;
        return result;
    }
    bytes.clear();
    result.outcome = SteadyRead::Outcome::keptChanging;
    return result;
}

void CFile::Close()
{
    impl->fd.Reset(); // closing also releases the locks
    impl->regular = false;
    impl->folder = false;
}

} // namespace tavrik

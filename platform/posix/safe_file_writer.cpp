#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/file.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/file_errno.h"
#include "platform/posix/file_locks.h"
#include "platform/posix/signal_cleanup.h"
#include "platform/posix/sticky_folders.h"
#include "platform/posix/target_location.h"
#include "platform/posix/temp_names.h"

namespace tavrik {

using namespace posix;

namespace {

constexpr int kOpenAttempts = 3;       // a target renamed or replaced between the steps of Open
constexpr int kTempNameAttempts = 100; // fresh names tried before giving up on EEXIST
constexpr mode_t kPermissionBits = 0777;
constexpr mode_t kWriteBits = 0222;
constexpr mode_t kNewFileMode = 0666; // narrowed by the umask, as for any new file
constexpr mode_t kPrivateMode = 0600;

// The folder has no room for an unnamed file of this file system: a named one is made instead.
bool UnnamedFileUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// No file of ours may be made in the folder, while the target itself may be written.
bool FolderClosed(int error) { return error == EACCES || error == EPERM; }

mode_t CurrentUmask()
{
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status) != nullptr)
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

int WriteAll(int fd, const unsigned char* bytes, std::size_t size, off_t offset, bool positioned)
{
    while (size > 0) {
        const ssize_t count = positioned ? ::pwrite(fd, bytes, size, offset) : ::write(fd, bytes, size);
        if (count <= 0) {
            if (count < 0 && errno == EINTR) continue;
            return count < 0 ? errno : ENOSPC; // nothing taken: no room left
        }
        bytes += count;
        size -= static_cast<std::size_t>(count);
        offset += count;
    }
    return 0;
}

int SyncFile(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

} // namespace

struct CSafeFileWriter::Impl {
    enum class Mode { closed, temporary, inPlace, pipe };

    Mode mode = Mode::closed;
    std::string reportPath;   // the path as the caller gave it, for messages
    CDescriptor target;       // the replaced file, opened for writing and locked; or the pipe
    struct stat targetInfo {};
    bool targetExists = false;
    bool createdTarget = false; // an empty file made through a dangling link: removed unless committed
    CDescriptor folder;       // the folder holding `name`, as a path-only descriptor
    std::string name;         // the target's entry in `folder`
    CDescriptor temp;
    bool tempUnnamed = false;
    std::string tempName;     // the temporary's entry while it has one
    int signalSlot = -1;
    std::vector<unsigned char> pending; // what is written in place, at Commit
    ReplacementNotes notes;

    // nullopt: the target changed between two steps, to be tried again.
    std::optional<FileCause> OpenTarget(const std::string& path, Target accepted);
    FileCause OpenThroughMagicLink(const std::string& path, Target accepted);
    FileCause UsePipe(CDescriptor pipe);
    FileCause OpenNewTarget(const std::string& path);
    std::optional<FileCause> TakeTarget(CDescriptor file, const struct stat& info, const std::string& path,
                                        bool created);
    FileCause MakeTemporary();
    int MakeNamedTemporary();
    void KeepOwner();
    int LinkAndRename();
    void CommitTemporary();
    void CommitInPlace();
    void Discard();
    [[noreturn]] void Fail(int error);
};

std::optional<FileCause> CSafeFileWriter::Impl::OpenTarget(const std::string& path, Target accepted)
{
    // A path-only descriptor first: the target's type is known before anything opens it for
    // writing, which a device or a FIFO could take as a request. A path along which no
    // symbolic link lies at all, the usual one, has no link to check.
    CDescriptor probe(OpenWithoutLinks(path, O_PATH | O_CLOEXEC));
    const bool linkFree = probe.Valid();
    if (!linkFree) probe = CDescriptor(OpenWithoutMagicLinks(path, O_PATH | O_CLOEXEC));
    if (!probe.Valid()) {
        const int error = errno;
        if (error == ELOOP) return OpenThroughMagicLink(path, accepted);
        if (error != ENOENT) return CauseFromOpenErrno(error, path);
        if (!MayFollowLinksOf(path)) return FileCause::accessDenied;
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return OpenNewTarget(path);
        // A dangling link names the file to create: the kernel makes it where the link points.
        CDescriptor made(OpenWithoutMagicLinks(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, kNewFileMode));
        if (!made.Valid()) return CauseFromOpenErrno(errno, path);
        struct stat info {};
        if (::fstat(made.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return FileCause::accessDenied;
        if (const LinkCheck links = CheckLinksTo(path, info); links != LinkCheck::trusted)
            return links == LinkCheck::forbidden ? std::optional(FileCause::accessDenied) : std::nullopt;
        return TakeTarget(std::move(made), info, path, info.st_size == 0);
    }
    struct stat info {};
    if (::fstat(probe.Get(), &info) != 0) return CauseFromOpenErrno(errno, path);
    // In a sticky world-writable folder: no link of a stranger followed, no file of another user written.
    long long stickyOwner = -1;
    if (linkFree)
        stickyOwner = StickyOwnerOf(FolderOf(path));
    else if (const LinkCheck links = CheckLinksTo(path, info, &stickyOwner); links != LinkCheck::trusted)
        return links == LinkCheck::forbidden ? std::optional(FileCause::accessDenied) : std::nullopt;
    if (S_ISREG(info.st_mode) && !MayWriteExisting(info, stickyOwner)) return FileCause::accessDenied;
    if (S_ISFIFO(info.st_mode) && accepted == Target::regularFileOrPipe) {
        CDescriptor pipe(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat opened {};
        if (!pipe.Valid() || ::fstat(pipe.Get(), &opened) != 0 || !S_ISFIFO(opened.st_mode))
            return FileCause::accessDenied; // no reader, or no longer a FIFO
        return UsePipe(std::move(pipe));
    }
    // Only a regular file is replaced; without any write bit it is read-only, for root as well.
    if (!S_ISREG(info.st_mode) || (info.st_mode & kWriteBits) == 0) return FileCause::accessDenied;
    // No name left: another writer has just replaced it.
    if (info.st_nlink == 0) return std::nullopt;
    CDescriptor file(OpenWithoutMagicLinks(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.Valid()) return CauseFromOpenErrno(errno, path);
    struct stat opened {};
    if (::fstat(file.Get(), &opened) != 0) return CauseFromOpenErrno(errno, path);
    if (!SameFile(opened, info)) return std::nullopt;
    return TakeTarget(std::move(file), opened, path, false);
}

FileCause CSafeFileWriter::Impl::OpenThroughMagicLink(const std::string& path, Target accepted)
{
    // A magic link names an open file, not a folder entry that could be replaced: only a pipe
    // behind it is written, when pipes are. A chain of links without an end fails here too.
    // A file not there yet would be made through the magic link: refused as any such path.
    const CDescriptor plain(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (!plain.Valid()) return errno == ENOENT ? FileCause::accessDenied : CauseFromOpenErrno(errno, path);
    struct stat info {};
    if (accepted != Target::regularFileOrPipe || ::fstat(plain.Get(), &info) != 0 || !S_ISFIFO(info.st_mode))
        return FileCause::accessDenied;
    CDescriptor pipe(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat opened {};
    if (!pipe.Valid() || ::fstat(pipe.Get(), &opened) != 0 || !SameFile(opened, info)) return FileCause::accessDenied;
    return UsePipe(std::move(pipe));
}

FileCause CSafeFileWriter::Impl::UsePipe(CDescriptor pipe)
{
    const int flags = ::fcntl(pipe.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(pipe.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return FileCause::generic;
    target = std::move(pipe);
    mode = Mode::pipe;
    return FileCause::none;
}

FileCause CSafeFileWriter::Impl::OpenNewTarget(const std::string& path)
{
    name = NameOf(path);
    if (name == "." || name == "..") return FileCause::accessDenied;
    folder.Reset(::open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid()) return CauseFromOpenErrno(errno, path);
    targetExists = false;
    return MakeTemporary();
}

std::optional<FileCause> CSafeFileWriter::Impl::TakeTarget(CDescriptor file, const struct stat& info,
                                                           const std::string& path, bool created)
{
    if (const FileCause lock = LockWholeFile(file.Get(), LockKind::exclusive); lock != FileCause::none) return lock;
    // The name replaced at the end is the one that names this locked file now; a writer that
    // replaced it while this one waited has left another file under the name.
    FileLocation location;
    if (!LocateOpenFile(file.Get(), info, path, location)) return std::nullopt;
    target = std::move(file);
    targetInfo = info;
    targetExists = true;
    createdTarget = created;
    folder = std::move(location.folder);
    name = std::move(location.name);
    RemoveLeftTemporaries(folder.Get(), name);
    return MakeTemporary();
}

FileCause CSafeFileWriter::Impl::MakeTemporary()
{
    // Unnamed, nobody else can open it; it gets a name only when complete, just before the rename.
    // Its name comes through /proc (or a capability few programs have): without /proc an
    // unnamed file could never be linked, and a named one is made instead.
    const mode_t initial = targetExists ? kPrivateMode : kNewFileMode;
    int error = 0;
    const int unnamed = ::access("/proc/self/fd", X_OK) == 0
                            ? ::openat(folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, initial)
                            : (errno = EOPNOTSUPP, -1);
    if (unnamed >= 0) {
        temp.Reset(unnamed);
        tempUnnamed = true;
    } else {
        error = errno;
        if (UnnamedFileUnsupported(error)) error = MakeNamedTemporary();
    }
    if (error != 0) {
        if (targetExists && FolderClosed(error)) {
            mode = Mode::inPlace;
            notes.writtenInPlace = true;
            return FileCause::none;
        }
        return CauseFromOpenErrno(error, reportPath);
    }
    // Locked while it lives, so that no other writer takes it for one a killed writer left
    // (a named one is locked as soon as it is made).
    if (tempUnnamed) TryLockExclusively(temp.Get());
    if (targetExists) KeepOwner();
    mode = Mode::temporary;
    return FileCause::none;
}

int CSafeFileWriter::Impl::MakeNamedTemporary()
{
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::string candidate = TemporaryName(name, attempt); // the slots first, then random names
        // No signal may end the program between making the name and registering it for removal.
        const CEndingSignalsHeld held;
        // Private while it is being written: the target's bits come only with the whole content.
        const int created = ::openat(folder.Get(), candidate.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, kPrivateMode);
        if (created >= 0) {
            temp.Reset(created);
            // Another writer's sweep may have taken the name between the making and the lock:
            // held by it, or gone, the name is left to it and another one made.
            if (!TryLockExclusively(created) && errno == EWOULDBLOCK) continue;
            struct stat made {};
            struct stat named {};
            if (::fstat(created, &made) != 0 ||
                ::fstatat(folder.Get(), candidate.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(made, named))
                continue;
            tempName = std::move(candidate);
            signalSlot = RegisterTemporary(folder.Get(), tempName);
            return 0;
        }
        if (errno != EEXIST && errno != EINTR) return errno;
    }
    return EEXIST;
}

void CSafeFileWriter::Impl::KeepOwner()
{
    struct stat made {};
    if (::fstat(temp.Get(), &made) != 0) return;
    // Only root may give a file away; anyone may give it a group of their own.
    if (made.st_uid != targetInfo.st_uid && ::fchown(temp.Get(), targetInfo.st_uid, targetInfo.st_gid) == 0) return;
    if (made.st_gid == targetInfo.st_gid) return;
    if (::fchown(temp.Get(), static_cast<uid_t>(-1), targetInfo.st_gid) == 0) return;
    // A file system that has no owners (FAT) gives every file the same group anyway.
    notes.groupLost = ::fstat(temp.Get(), &made) != 0 || made.st_gid != targetInfo.st_gid;
}

int CSafeFileWriter::Impl::LinkAndRename()
{
    // Held between the link and the rename, so that no signal leaves the name behind.
    const CEndingSignalsHeld held;
    if (tempUnnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(temp.Get());
        int error = EEXIST;
        for (int attempt = 0; attempt < kTempNameAttempts && error == EEXIST; ++attempt) {
            std::string candidate = TemporaryName(name, attempt); // the slots first, then random names
            if (::linkat(AT_FDCWD, self.c_str(), folder.Get(), candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(temp.Get(), "", folder.Get(), candidate.c_str(), AT_EMPTY_PATH) == 0) {
                tempName = std::move(candidate);
                error = 0;
            } else {
                error = errno;
            }
        }
        if (error != 0) return error;
    }
    // close() reports late write errors of some file systems; the descriptor is gone either way.
    const int closed = ::close(temp.Release());
    const int closeError = closed != 0 && errno != EINTR ? errno : 0;
    if (closeError != 0) return closeError;
    if (::renameat(folder.Get(), tempName.c_str(), folder.Get(), name.c_str()) != 0) return errno;
    tempName.clear(); // it is the target now
    UnregisterTemporary(signalSlot);
    signalSlot = -1;
    createdTarget = false;
    return 0;
}

void CSafeFileWriter::Impl::CommitTemporary()
{
    if (const int error = SyncFile(temp.Get()); error != 0) Fail(error);
    // Best effort: a file system without permission bits (FAT, some network ones) keeps its own.
    const mode_t bits = targetExists ? targetInfo.st_mode : kNewFileMode & ~CurrentUmask();
    if (targetExists || !tempUnnamed) ::fchmod(temp.Get(), bits & kPermissionBits);
    if (const int error = LinkAndRename(); error != 0) Fail(error);

    // The new name is durable only once the folder is on disk as well. Some file systems
    // cannot sync a folder (EINVAL); that is no failure of ours.
    const CDescriptor listed(::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int error = 0;
    if (listed.Valid() && ::fsync(listed.Get()) != 0 && errno != EINVAL) error = errno;
    Discard();
    if (error != 0) ThrowIoError(error, reportPath);
}

void CSafeFileWriter::Impl::CommitInPlace()
{
    int error = WriteAll(target.Get(), pending.data(), pending.size(), 0, true);
    while (error == 0 && ::ftruncate(target.Get(), static_cast<off_t>(pending.size())) != 0) {
        if (errno != EINTR) error = errno;
    }
    if (error == 0) error = SyncFile(target.Get());
    if (error != 0) Fail(error);
    Discard();
}

void CSafeFileWriter::Impl::Discard()
{
    // The descriptor first: the name then goes with the file's last link.
    temp.Reset();
    if (!tempName.empty()) ::unlinkat(folder.Get(), tempName.c_str(), 0);
    tempName.clear();
    UnregisterTemporary(signalSlot);
    signalSlot = -1;
    if (createdTarget) {
        // Only the empty file this writer made, if nobody has written or replaced it since.
        struct stat now {};
        if (::fstatat(folder.Get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, targetInfo) &&
            now.st_size == 0)
            ::unlinkat(folder.Get(), name.c_str(), 0);
    }
    createdTarget = false;
    tempUnnamed = false;
    target.Reset();
    folder.Reset();
    name.clear();
    targetExists = false;
    pending.clear();
    mode = Mode::closed;
}

void CSafeFileWriter::Impl::Fail(int error)
{
    Discard();
    ThrowIoError(error, reportPath);
}

CSafeFileWriter::CSafeFileWriter() : impl(std::make_unique<Impl>()) {}

CSafeFileWriter::~CSafeFileWriter() { impl->Discard(); }

FileCause CSafeFileWriter::Open(const std::string& path, Target accepted)
{
    impl->Discard();
    impl->notes = {};
    impl->reportPath = path;
    if (NameOf(path).empty()) return FileCause::badPath; // no file name: "" or "folder/"
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        const std::optional<FileCause> cause = impl->OpenTarget(path, accepted);
        if (!cause) {
            impl->Discard();
            continue;
        }
        if (*cause != FileCause::none) impl->Discard();
        return *cause;
    }
    // Renamed or replaced at every attempt: another program is at work on it.
    return FileCause::sharingViolation;
}

std::optional<FileIdentity> CSafeFileWriter::TargetIdentity() const
{
    if (!impl->targetExists || impl->mode == Impl::Mode::closed) return std::nullopt;
    return IdentityOf(impl->targetInfo);
}

const ReplacementNotes& CSafeFileWriter::Notes() const { return impl->notes; }

void CSafeFileWriter::Write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    switch (impl->mode) {
    case Impl::Mode::closed: throw CFileException(FileCause::generic, impl->reportPath, EBADF);
    case Impl::Mode::inPlace: impl->pending.insert(impl->pending.end(), bytes, bytes + size); return;
    case Impl::Mode::pipe:
        if (const int error = WriteAll(impl->target.Get(), bytes, size, 0, false); error != 0) impl->Fail(error);
        return;
    case Impl::Mode::temporary:
        if (const int error = WriteAll(impl->temp.Get(), bytes, size, 0, false); error != 0) impl->Fail(error);
        return;
    }
}

void CSafeFileWriter::Commit()
{
    switch (impl->mode) {
    case Impl::Mode::closed: throw CFileException(FileCause::generic, impl->reportPath, EBADF);
    case Impl::Mode::inPlace: impl->CommitInPlace(); return;
    case Impl::Mode::pipe: impl->Discard(); return;
    case Impl::Mode::temporary: impl->CommitTemporary(); return;
    }
}

} // namespace tavrik

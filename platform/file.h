#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_cause.h"

namespace tavrik {

// What tells one file from another whatever the path that names it: its device and inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `path` names, symbolic links followed; none when there is no such file.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);

// True when `path` names an existing entry that is not a folder, symbolic links followed.
bool NamesExistingFile(const std::string& path);

// A file opened for reading: existing files only, with no sharing (an exclusive lock that
// fails at once when another process holds one). Never blocks on a FIFO or a device: the open
// is non-blocking and the type is checked before anything is read.
class CFile {
public:
    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FileCause::none on success. A file that is not a regular file opens (so the caller can
    // refuse it for its content) but reports IsRegular() false and a length of 0, and cannot be read.
    FileCause OpenForReading(const std::string& path);

    bool IsOpen() const { return fd >= 0; }
    bool IsRegular() const { return regular; }
    std::uint64_t GetLength() const;
    const FileIdentity& Identity() const { return identity; }

    // Reads exactly `size` bytes; a short read or an error raises CFileException.
    void Read(void* buffer, std::size_t size);

    void Close();

private:
    int fd = -1;
    bool regular = false;
    FileIdentity identity;
    std::string path;
};

// Replaces a file's content safely: the bytes go to a new temporary file in the target's
// folder, are flushed to disk and then renamed over the target. Until Commit() succeeds the
// target is untouched; a writer destroyed without a successful Commit() removes its temporary.
// A symbolic link as target replaces the file it points to; a replaced file keeps its
// permission bits. The target is locked for the whole replacement (no sharing).
class CSafeFileWriter {
public:
    CSafeFileWriter() = default;
    ~CSafeFileWriter();
    CSafeFileWriter(const CSafeFileWriter&) = delete;
    CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;

    // FileCause::none on success; on failure nothing was created or changed.
    // Missing folder -> badPath; read-only or directory target -> accessDenied;
    // a target another process holds locked -> sharingViolation.
    FileCause Open(const std::string& path);

    // Both raise CFileException on failure (ENOSPC -> diskFull, EFBIG -> diskFull, EIO -> hardIO,
    // otherwise generic); the temporary file is removed before the exception leaves.
    void Write(const void* data, std::size_t size);
    void Commit();

private:
    void Discard();

    int tempFd = -1;
    int targetLockFd = -1;
    std::string targetPath; // symbolic links resolved
    std::string tempPath;
    std::string reportPath; // the path as the caller gave it, for messages
};

// The cause an open failure with this errno has, for the given path (ENOENT distinguishes a
// missing file in an existing folder from a missing folder).
FileCause CauseFromOpenErrno(int error, const std::string& path);

} // namespace tavrik

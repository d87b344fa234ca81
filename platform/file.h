#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// The identity of the regular file standard input is redirected from; none for a pipe, a
// terminal or a device.
std::optional<FileIdentity> IdentityOfStandardInput();

// True when `path` names an existing entry that is not a folder, symbolic links followed.
bool NamesExistingFile(const std::string& path);

// A file opened for reading: existing files only. Readers share the file with each other; a
// file another program holds for writing (an exclusive lock of either kind the system has)
// fails at once with sharingViolation. Never blocks on a FIFO or a device: the open is
// non-blocking and the type is checked before anything is read.
class CFile {
public:
    CFile();
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FileCause::none on success. A file that is not a regular file opens (so the caller can
    // refuse it for its content) but reports IsRegular() false and a length of 0, and cannot be read.
    FileCause OpenForReading(const std::string& path);

    bool IsOpen() const;
    bool IsRegular() const;
    // True when what was opened is a folder (never a regular file), so that it can be told so.
    bool IsFolder() const;
    std::uint64_t GetLength() const;
    const FileIdentity& Identity() const;

    // Reads exactly `size` bytes from where the last read ended; a short read or an error
    // raises CFileException.
    void Read(void* buffer, std::size_t size);

    // What ReadSteady found.
    struct SteadyRead {
        enum class Outcome {
            read,
            lengthRefused, // the file's length is outside the range asked for: nothing was read
            keptChanging,  // another program kept writing it while it was read
        };
        Outcome outcome = Outcome::read;
        std::uint64_t length = 0; // the file's, as last seen
    };

    // Reads the whole file into `bytes` as one consistent image, when its length lies within
    // [least, most]: the file's identity, size and times the same before and after the read,
    // and no other program writing it meanwhile. On Linux a read lease shows that none has it
    // open for writing and keeps one from opening it so until the read is done; where no lease
    // can be had (a file of another user's, a file system without them) or a program has it
    // open for writing, the bytes must read the same twice, and the file is taken only once it
    // has stayed unchanged for a short settling time after its last change, since a program
    // that writes it in pieces may be between two. On Windows the open itself shuts writers
    // out, and the bytes are read twice all the same (another machine may write a shared
    // folder). A file that changes meanwhile is read again, a few times. An error raises
    // CFileException.
    SteadyRead ReadSteady(std::string& bytes, std::uint64_t least, std::uint64_t most);

    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// True when `path` opens as a folder: a folder given where a file is wanted is told as one.
inline bool IsFolderAt(const std::string& path)
{
    CFile file;
    return file.OpenForReading(path) == FileCause::none && file.IsFolder();
}

// What a replacement did otherwise than it would have liked; the file was written all the same.
struct ReplacementNotes {
    bool writtenInPlace = false; // no temporary could be made beside the target: it was rewritten itself
    bool groupLost = false;      // the new file could not be given the replaced file's group
};

// Replaces a file's content safely: the bytes go to a new, unnamed temporary file in the
// target's folder, are flushed to disk, given the target's permission bits and owner, and
// then take the target's name in one rename. Until Commit() succeeds the target is untouched;
// a writer destroyed without a successful Commit() leaves nothing behind. Symbolic links are
// followed as the system follows them (a link it refuses to follow is refused). The target is
// locked against other readers and writers for the whole replacement.
class CSafeFileWriter {
public:
    // What the target may be besides a regular file.
    enum class Target {
        regularFile,       // anything else is refused with accessDenied before anything is made
        regularFileOrPipe, // a pipe (standard output into one, say) is written directly
    };

    CSafeFileWriter();
    ~CSafeFileWriter();
    CSafeFileWriter(const CSafeFileWriter&) = delete;
    CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;

    // FileCause::none on success; on failure nothing was created or changed.
    // Missing folder -> badPath; read-only, directory, device or other special target, or a
    // link the system refuses to follow -> accessDenied; a target another process holds
    // locked -> sharingViolation. A folder that takes no new file while the target is
    // writable is no failure: the target is then rewritten in place (see Notes()).
    FileCause Open(const std::string& path, Target accepted = Target::regularFile);

    // The file being replaced, as opened and locked by Open; none for a new file or a pipe.
    // A caller that must not replace certain files checks this before writing.
    std::optional<FileIdentity> TargetIdentity() const;

    // Both raise CFileException on failure (ENOSPC -> diskFull, EFBIG -> diskFull, EIO -> hardIO,
    // otherwise generic); the temporary file is removed before the exception leaves.
    void Write(const void* data, std::size_t size);
    void Commit();

    // What the last Open and Commit did otherwise than asked; kept until the next Open.
    const ReplacementNotes& Notes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tavrik

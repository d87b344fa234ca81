#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file.h"

namespace tavrik {

// The lengths of a file worth reading; any other is refused unread.
struct LengthRange {
    std::uint64_t least = 0;
    std::uint64_t most = 0;
};

// A file read whole as one consistent image, or why it was not.
struct SteadyFileRead {
    enum class Outcome {
        read,
        notOpened,     // `cause` says why
        folder,
        notRegular,    // a device, a pipe
        lengthRefused, // a regular file of a length outside the range; `length` says which
        keptChanging,  // another program kept rewriting it while it was read
    };
    Outcome outcome = Outcome::read;
    FileCause cause = FileCause::none;
    std::uint64_t length = 0;             // a regular file's
    std::optional<FileIdentity> identity; // of the file opened, when it was read
    std::string bytes;                    // all of it, when it was read
};

// Opens the file at `path` for reading and, when it is a regular file of a length in `lengths`,
// reads it whole with CFile::ReadSteady, so that a file another program is writing is never
// taken half old and half new, nor cut where it had grown to when it was opened. Nothing is shown: each caller words the outcome. A read
// error after the open raises CFileException.
SteadyFileRead ReadSteadyFile(const std::string& path, LengthRange lengths);

} // namespace tavrik

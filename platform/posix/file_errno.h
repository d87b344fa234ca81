#pragma once

#include <string>

#include "platform/file_cause.h"

namespace tavrik::posix {

// The cause an open failure with this errno has, for the given path (ENOENT distinguishes a
// missing file in an existing folder from a missing folder).
FileCause CauseFromOpenErrno(int error, const std::string& path);

// Raises the CFileException of a failed read or write with this errno.
[[noreturn]] void ThrowIoError(int error, const std::string& path);

} // namespace tavrik::posix

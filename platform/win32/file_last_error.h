#pragma once

#include <cstdint>
#include <string>

#include "platform/file_cause.h"

namespace tavrik::win32 {

// The cause a Win32 error code (GetLastError) stands for, when opening, reading, writing or
// renaming a file.
FileCause CauseFromWin32Error(std::uint32_t error);

// The cause of the calling thread's last error.
FileCause LastCause();

// Raises the CFileException of a failed read or write with this Win32 error code.
[[noreturn]] void ThrowIoError(std::uint32_t error, const std::string& path);

} // namespace tavrik::win32

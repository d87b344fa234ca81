#pragma once

#include <cstdint>

#include "platform/file_cause.h"

namespace tavrik::win32 {

// The cause a Win32 error code (GetLastError) stands for, when opening, reading, writing or
// renaming a file.
FileCause CauseFromWin32Error(std::uint32_t error);

} // namespace tavrik::win32

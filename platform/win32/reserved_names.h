#pragma once

#include <string>

#include "platform/file_cause.h"

namespace tavrik::win32 {

// Which rule of Windows' file names `path` breaks in any of its parts, FileCause::none when it
// breaks none: a device name with any extension (COM¹ and the like included), a colon but the
// drive's, one of < > " | ? *, a name ending in a dot or a space. When `wildcardsAllowed` (a
// file to read, named on a command line whose patterns were expanded), ? and * make the path a
// pattern that matched no file. Paths into the device namespace ("\\.\pipe\x") name devices on
// purpose and are not checked.
FileCause ReservedNameCause(const std::wstring& path, bool wildcardsAllowed);

} // namespace tavrik::win32

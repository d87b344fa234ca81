#pragma once

#include <string>

namespace tavrik::win32 {

// `path` as the file functions take it past the classic limit of MAX_PATH (259 units and the
// terminating zero): a path that fits comes back as it is; a longer one in the "\\?\" form,
// absolute, with backslashes only and "." and ".." resolved ("\\?\UNC\server\share\..." for a
// network path), which the system takes as it stands up to 32767 units. A path already in
// that form, or one the system cannot make absolute, comes back as it is.
std::wstring PathForLongNames(const std::wstring& path);

} // namespace tavrik::win32

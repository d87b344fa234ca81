#pragma once

#include <string>

namespace tavrik::win32 {

// A fresh name for a temporary beside the target `targetName`: ".<name>.XXXXXX.tmp", the
// name cut so that the whole stays within the 255 UTF-16 units a file name may have (never
// inside a surrogate pair), XXXXXX six letters or digits nobody can guess.
std::wstring TemporaryName(const std::wstring& targetName);

} // namespace tavrik::win32

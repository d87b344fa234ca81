#pragma once

#include <string>

namespace tavrik::win32 {

// A fresh name for a temporary beside the target `targetName`, of the form
// platform/temp_name_form.h gives, the name cut in UTF-16 units, never inside a surrogate pair.
std::wstring TemporaryName(const std::wstring& targetName);

} // namespace tavrik::win32

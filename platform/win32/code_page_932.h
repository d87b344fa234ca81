#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrik::win32 {

// Code page 932 text to UTF-8 with the system's own table; nothing when any byte of it does
// not decode.
std::optional<std::string> Cp932ToUtf8(std::string_view bytes);

} // namespace tavrik::win32

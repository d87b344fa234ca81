#pragma once

#include <string>
#include <string_view>

namespace tavrik::cli {

// A name of a memory point file (code page 932) in UTF-8; bytes that do not decode are shown
// as "\xNN".
std::string SjisToUtf8(std::string_view cp932Text);

} // namespace tavrik::cli

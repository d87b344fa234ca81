#pragma once

#include <string>
#include <string_view>

namespace tavrik::win32 {

// UTF-8, the program's own text, to UTF-16 for the Windows API's W functions and back. Bytes
// that are no UTF-8 become U+FFFD, as do unpaired surrogates on the way back.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

} // namespace tavrik::win32

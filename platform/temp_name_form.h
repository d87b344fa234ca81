#pragma once

#include <cstddef>
#include <string_view>

namespace tavrik {

// The form of the temporary a safe replacement writes beside its target, on every system:
// ".<name>.XXXXXX.tmp", XXXXXX six letters or digits nobody can guess. The target's name is
// cut to kMaxTempStem units (bytes of UTF-8, or UTF-16 units on Windows), never inside a
// character, so that the whole stays within the 255 units a file name may have.
inline constexpr std::size_t kTempTagLength = 6;
inline constexpr std::string_view kTempTagAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr std::string_view kTempSuffix = ".tmp";
inline constexpr std::size_t kMaxTempStem = 200;

} // namespace tavrik

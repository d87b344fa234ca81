#pragma once

#include <cstddef>
#include <string_view>

namespace tavrik {

// The form of the temporary a safe replacement writes beside its target, on every system:
// ".<name>.tavrik-XXXXXXXXXXXX.tmp": a marker of ours and twelve letters or digits, a name
// nobody would choose for a file of their own. The target's name is
// cut to kMaxTempStem units (bytes of UTF-8, or UTF-16 units on Windows), never inside a
// character, so that the whole stays within the 255 units a file name may have.
inline constexpr std::string_view kTempMarker = "tavrik-";
inline constexpr std::size_t kTempTagLength = 12;
inline constexpr std::string_view kTempTagAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr std::string_view kTempSuffix = ".tmp";
inline constexpr std::size_t kMaxTempStem = 200;

} // namespace tavrik

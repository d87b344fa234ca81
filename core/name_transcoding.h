#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tavrik {

// One Shift_JIS pair to its two JIS X 0208 code bytes, in 8-bit arithmetic without range checks.
std::pair<std::uint8_t, std::uint8_t> SjisToJisPair(std::uint8_t c1, std::uint8_t c2);

// A Shift_JIS name (ends at its first 0 byte or at the end of the view) to the two-byte units
// of the point data file: FF c for a single-byte character, the JIS X 0208 pair for a
// double-byte one, half-width katakana as their full-width equivalents. The result holds no 0
// byte: it ends where a unit would have produced one. The caller adds the terminating 0.
std::string EncodeNameJis(std::string_view name);

} // namespace tavrik

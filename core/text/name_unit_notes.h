#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrik {

// "「髙」(FB FC → 96 7E)": a character, the bytes it came from (none when `source` is empty)
// and the unit it is held as.
std::string UnitNote(std::string_view character, std::string_view source, std::uint8_t first, std::uint8_t second);

// What every warning about such units says of them: "は JIS X 0208 の 1〜84 区にない符号で、...".
std::string NonStandardUnitText();

} // namespace tavrik

#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tavrik {

// True for a JIS X 0208 pair of rows 1-8 or 16-84 that holds a character: what the device can
// show. Row 13 (the NEC special characters), rows 85-94 (user-defined) and empty cells are
// outside.
bool IsJisX0208Pair(std::uint8_t first, std::uint8_t second);

// The code page 932 code of a JIS X 0208 pair of rows 1-84 (both bytes 0x21..0x7E).
std::uint16_t JisToCp932Code(std::uint8_t first, std::uint8_t second);

// The name field of a point record in UTF-8. The name ends at its first 0 byte or at the end
// of the field; it is a string of two-byte units: FF c for the ASCII character c, otherwise a
// JIS X 0208 pair, read as code page 932 reads the same character (row 13 as its NEC special
// characters, rows 85-94 as the private use area, 94 code points a row from U+E000). A unit
// that does not decode, or a lone last byte, is shown as "\xNN" bytes.
std::string JisNameToUtf8(std::span<const std::uint8_t> nameField);

// True for the rows of IsJisX0208Pair, whether or not the cell holds a character.
constexpr bool IsShownJisRow(std::uint8_t first)
{
    return (first >= 0x21 && first <= 0x28) || (first >= 0x30 && first <= 0x74); // rows 1-8, 16-84
}

} // namespace tavrik

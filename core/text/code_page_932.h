#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/text_escape.h"

namespace tavrik {

// Code page 932 (Shift_JIS with the NEC and IBM extensions and the user-defined area), from a
// table of ours, so that no system converter is needed.

// The code point of a double-byte code (lead byte << 8 | trail byte), nothing when unassigned.
std::optional<char32_t> Cp932DoubleByteToUnicode(std::uint16_t code);

// True when the double-byte code has a code point: Cp932DoubleByteToUnicode gives one.
bool IsAssignedCp932DoubleByte(std::uint16_t code);

// The code of a code point: below 0x100 a single byte (ASCII, half-width katakana), else a
// double-byte code; of several codes for one character, the one the system encoder picks.
// Nothing when code page 932 lacks the character.
std::optional<std::uint16_t> UnicodeToCp932(char32_t codePoint);

// Code page 932 text to UTF-8; every byte that does not start a character is shown as "\xNN"
// and decoding goes on with the byte after it.
std::string Cp932ToUtf8(std::string_view text);

// The text of a point data file name as the device shows it: a character it holds no JIS X
// 0208 code for, in code page 932 terms.
struct UnrepresentableChar {
    std::size_t offset; // in the UTF-8 text
    char32_t codePoint; // U+FFFD for a byte that is not valid UTF-8
};

// UTF-8 to code page 932 for a point name. A character without a code in JIS X 0208 rows 1-8
// and 16-84 (not in code page 932 at all, or only in its NEC and IBM extensions or
// user-defined area) becomes 〓 and is listed in `replaced`; so is an invalid byte, and so is
// every character of IsHiddenCharacter, which would steer the device's display or hide in it.
// The JIS forms of 〜 ‖ − ¢ £ ¬ (U+301C ...) are written as their code page 932 codes.
std::string Utf8ToCp932Name(std::string_view utf8, std::vector<UnrepresentableChar>& replaced);

} // namespace tavrik

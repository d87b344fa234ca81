#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The code a point name holds a character as: the character itself below 0x80 (controls
// included, which the caller judges), half-width katakana, or a character of JIS X 0208 rows 1-8
// and 16-84, the JIS forms of 〜 ‖ − ¢ £ ¬ (U+301C ...) as their code page 932 codes. Nothing for
// any other character: not in code page 932 at all, or only in its NEC special characters, IBM
// extensions or user-defined area, which the device does not show.
std::optional<std::uint16_t> Cp932NameCode(char32_t codePoint);

} // namespace tavrik

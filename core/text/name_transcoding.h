#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrik {

// One Shift_JIS pair to its two JIS X 0208 code bytes, in 8-bit arithmetic without range checks.
std::pair<std::uint8_t, std::uint8_t> SjisToJisPair(std::uint8_t c1, std::uint8_t c2);

// A Shift_JIS name (ends at its first 0 byte or at the end of the view) to the two-byte units
// of the point data file: FF c for a single-byte character, the JIS X 0208 pair for a
// double-byte one, half-width katakana as their full-width equivalents. The result holds no 0
// byte: it ends where a unit would have produced one. The caller adds the terminating 0.
std::string EncodeNameJis(std::string_view name);

// A C0 control or DEL: a character the device cannot show that a unit FF c can hold (a byte
// of code page 932 from 0x80 on is a lead byte or a katakana, never a character of this kind).
constexpr bool IsHiddenNameByte(std::uint8_t c) { return c < 0x20 || c == 0x7F; }

// A unit FF c replaced, at its offset in the units, and its c.
struct HiddenUnit {
    std::size_t offset = 0;
    std::uint8_t byte = 0;
};

// The units of an encoded name (EncodeNameJis, or a point record's name field) with every unit
// FF c whose c is hidden (IsHiddenNameByte) replaced by 〓 (JIS X 0208 22 2E): a name the device
// shows with a mark where a character was, never with a character that steers or hides. The
// units replaced are returned in order.
std::vector<HiddenUnit> ReplaceHiddenUnits(std::string& units);

// JIS X 0208 rows 1..84 hold every character the standard defines.
inline constexpr int kJisLastStandardRow = 84;

// One unit of an encoded name and the bytes of the name it comes from.
struct NameUnit {
    std::size_t sourceOffset = 0; // of the character in the Shift_JIS name
    std::size_t sourceLength = 0; // 1 or 2 bytes (a half-width kana with its voiced mark is 2)
    std::uint8_t first = 0;
    std::uint8_t second = 0;
};

// Every unit EncodeNameJis makes of the name, in order, before the cut at a 0 byte.
std::vector<NameUnit> EncodeNameUnits(std::string_view name);

// True for a unit a point data file's reader is sure to know: FF c for an ASCII character c,
// or a JIS X 0208 code in rows 1-84 (both bytes 0x21..0x7E, the first at most 0x74). The
// encoder keeps every other unit as the arithmetic gives it; such a unit names no standard
// character (code page 932's NEC and IBM extensions, bytes outside Shift_JIS).
bool IsStandardNameUnit(std::uint8_t first, std::uint8_t second);

} // namespace tavrik

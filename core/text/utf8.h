#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrik {

// The byte order mark a UTF-8 text may start with (U+FEFF encoded), which is none of its text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The text without the UTF-8 byte order mark it starts with, if it has one.
constexpr std::string_view WithoutUtf8ByteOrderMark(std::string_view text)
{
    return text.starts_with(kUtf8ByteOrderMark) ? text.substr(kUtf8ByteOrderMark.size()) : text;
}

// The length of the well-formed UTF-8 sequence at `index` of `text` (1 to 4) with its code
// point in `codePoint`, or 0 when the bytes there form none (a stray continuation byte, a cut
// sequence, an overlong form, a surrogate or a value above U+10FFFF).
std::size_t DecodeUtf8At(std::string_view text, std::size_t index, char32_t& codePoint);

// True when the whole text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// Appends the UTF-8 form of a code point (at most U+10FFFF, not a surrogate).
void AppendUtf8(std::string& text, char32_t codePoint);

// A byte shown as the four characters "\xNN", as every text output of ours shows a byte that
// is not a character.
std::string HexByteText(unsigned char byte);

} // namespace tavrik

#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavrik {

// The encodings a text file of points comes in: what Japanese Windows programs write (Excel's
// CSV in code page 932, its "Unicode テキスト" in UTF-16) and UTF-8.
enum class TextEncoding { automatic, utf8, cp932, utf16 };

// The encoding --encoding names: "utf-8", "cp932", "utf-16" (also "utf8", "shift_jis", "sjis",
// "windows-31j", "utf16"), in any letter case; nothing for another name.
std::optional<TextEncoding> ParseTextEncodingName(std::string_view name);

// The names of the three encodings, as the help, the messages and the completion offer them
// (ParseTextEncodingName takes some more).
inline constexpr std::array<std::string_view, 3> kTextEncodingNames = {"utf-8", "cp932", "utf-16"};

// The offset of the first byte that is not part of a well-formed UTF-8 sequence; npos when
// there is none.
std::size_t FirstInvalidUtf8(std::string_view text);

// The offset of the first byte that does not start a character of code page 932 (ASCII,
// half-width katakana, an assigned double-byte code); npos when there is none.
std::size_t FirstInvalidCp932(std::string_view text);

// UTF-16 code units to UTF-8; false (the text half written) at a surrogate without its pair,
// whose index is then in `badUnit`.
bool AppendUtf16AsUtf8(std::u16string_view units, std::string& utf8, std::size_t& badUnit);

} // namespace tavrik

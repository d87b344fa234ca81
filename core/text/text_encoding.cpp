/*
 * Recognises encoding names, finds the first byte that breaks UTF-8 or code page 932, and turns
 * UTF-16 units into UTF-8. Both validity scans have one shape: skip a run of ASCII, judge the
 * character that stopped the skip, step over it and skip again. They stop at the first fault, so
 * the offset returned is the earliest.
 */
#include "core/text/text_encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "core/text/code_page_932.h"
#include "core/text/utf8.h"
#include "platform/ascii_case.h"

namespace tavrik {

namespace {

struct EncodingName {
    std::string_view name;
    TextEncoding encoding;
};

constexpr std::array<EncodingName, 7> kEncodingNames = {{
    {"utf-8", TextEncoding::utf8},
    {"utf8", TextEncoding::utf8},
    {"cp932", TextEncoding::cp932},
    {"shift_jis", TextEncoding::cp932},
    {"sjis", TextEncoding::cp932},
    {"windows-31j", TextEncoding::cp932},
    {"utf-16", TextEncoding::utf16},
}};

// The offset of the first byte from `k` on that is not ASCII, eight bytes at a time: what the
// checks of a whole file's encoding spend most of their time on.
std::size_t SkipAscii(std::string_view text, std::size_t k)
{
    // The top bit of each of eight bytes: a nonzero AND means that at least one is 0x80 or more,
    // in either byte order, and the byte loop below then finds which.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    for (std::uint64_t word = 0; k + sizeof word <= text.size(); k += sizeof word) {
        // Copied, since text + k may have any alignment.
        std::memcpy(&word, text.data() + k, sizeof word);
        if ((word & kHighBits) != 0) break;
    }
    while (k < text.size() && static_cast<unsigned char>(text[k]) < 0x80) ++k;
    return k;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

std::optional<TextEncoding> ParseTextEncodingName(std::string_view name)
{
    // The table has only the hyphenated spelling of this one.
    if (SameIgnoringAsciiCase(name, "utf16")) return TextEncoding::utf16;
    for (const EncodingName& e : kEncodingNames)
        if (SameIgnoringAsciiCase(name, e.name)) return e.encoding;
    return std::nullopt;
}

std::size_t FirstInvalidUtf8(std::string_view text)
{
    for (std::size_t k = SkipAscii(text, 0); k < text.size(); k = SkipAscii(text, k)) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(text, k, c);
        if (length == 0) return k;
        k += length;
    }
    return std::string_view::npos;
}

std::size_t FirstInvalidCp932(std::string_view text)
{
    for (std::size_t k = SkipAscii(text, 0); k < text.size(); k = SkipAscii(text, k)) {
        const auto byte = static_cast<std::uint8_t>(text[k]);
        if (byte >= 0xA1 && byte <= 0xDF) { // half-width katakana
            ++k;
            continue;
        }
        // A double-byte code cut off by the end of the text fails at its first byte.
        if (k + 1 >= text.size()) return k;
        // First byte high: 88 9F is looked up as 0x889F.
        const auto code = static_cast<std::uint16_t>(byte << 8 | static_cast<std::uint8_t>(text[k + 1]));
        if (!IsAssignedCp932DoubleByte(code)) return k;
        k += 2;
    }
    return std::string_view::npos;
}

bool AppendUtf16AsUtf8(std::u16string_view units, std::string& utf8, std::size_t& badUnit)
{
    for (std::size_t k = 0; k < units.size(); ++k) {
        const char16_t unit = units[k];
        if (unit < 0x80) {
            utf8 += static_cast<char>(unit);
            continue;
        }
        if (IsHighSurrogate(unit) && k + 1 < units.size() && IsLowSurrogate(units[k + 1])) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            AppendUtf8(utf8, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[k + 1] - 0xDC00));
            ++k;
            continue;
        }
        if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            badUnit = k;
            return false;
        }
        AppendUtf8(utf8, unit);
    }
    return true;
}

} // namespace tavrik

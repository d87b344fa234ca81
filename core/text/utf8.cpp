/*
 * Converts between UTF-8 bytes and code points, holding no state. DecodeUtf8At is strict and
 * handles a single sequence; IsValidUtf8 repeats it over a whole text, advancing by each returned
 * length, so an empty text passes.
 */
#include "core/text/utf8.h"

#include <cstdint>

namespace tavrik {

std::size_t DecodeUtf8At(std::string_view text, std::size_t index, char32_t& codePoint)
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[index + k]); };
    const std::uint8_t first = byte(0);
    std::size_t length = 0;
    // The smallest code point that needs this many bytes; E0 80 80 decodes to 0, under 0x800, and
    // is refused below as overlong.
    char32_t minimum = 0;
    if (first < 0x80) {
        codePoint = first;
        return 1;
    } else if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        codePoint = first & 0x1F;
        minimum = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        codePoint = first & 0x0F;
        minimum = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        codePoint = first & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // `index` must lie inside the text, so the subtraction cannot wrap; a sequence cut off by the
    // end is refused before its missing bytes are read.
    if (text.size() - index < length) return 0;
    // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042. A failure midway
    // leaves a partial value in `codePoint`.
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(k) & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t k = 0; k < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(text, k, c);
        if (length == 0) return false;
        k += length;
    }
    return true;
}

void AppendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string HexByteText(unsigned char byte)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

} // namespace tavrik

#pragma once

#include <cstdint>
#include <string_view>

namespace tavrik::fuzz {

// True when the text is well-formed UTF-8: no stray or missing continuation bytes, no
// overlong forms, no surrogates, nothing past U+10FFFF.
inline bool IsWellFormedUtf8(std::string_view text)
{
    std::size_t k = 0;
    while (k < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[k]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) length = 1, code = lead;
        else if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
        else return false;
        if (k + length > text.size()) return false;
        for (std::size_t c = 1; c < length; ++c) {
            const auto next = static_cast<std::uint8_t>(text[k + c]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))
            || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        k += length;
    }
    return true;
}

} // namespace tavrik::fuzz

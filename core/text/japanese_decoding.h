#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrik {

// Japanese text of the legacy encodings to UTF-8, refusing what does not decode rather than
// replacing it, for documents whose every character must come through.

struct DecodedText {
    std::string utf8;
    bool complete = true;     // false: `badOffset` is the first byte that starts no character
    std::size_t badOffset = 0;
};

// Code page 932 (Shift_JIS with the NEC and IBM extensions, Windows-31J), as the system
// converter decodes it: ASCII, half-width katakana and the double-byte codes of the table.
DecodedText DecodeCp932(std::string_view text);

// EUC-JP of ASCII, JIS X 0208 (rows 1-8 and 16-84, with the code points of its own mapping:
// 〜 is U+301C, not code page 932's U+FF5E) and half-width katakana after SS2. JIS X 0212
// characters (after SS3) are not decoded.
DecodedText DecodeEucJp(std::string_view text);

} // namespace tavrik

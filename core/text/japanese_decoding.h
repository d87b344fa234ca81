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

enum class JapaneseEncoding {
    // Code page 932 (Shift_JIS with the NEC and IBM extensions, Windows-31J), as the system
    // converter decodes it: ASCII, half-width katakana and the double-byte codes of the table.
    cp932,
    // EUC-JP of ASCII, JIS X 0208 (rows 1-8 and 16-84, with the code points of its own mapping:
    // 〜 is U+301C, not code page 932's U+FF5E) and half-width katakana after SS2. JIS X 0212
    // characters (after SS3) are not decoded.
    eucJp,
};

// Decodes a text piece by piece, so that a large document need not be held whole in both
// encodings.
class CJapaneseDecoder {
public:
    CJapaneseDecoder(JapaneseEncoding encoding, std::string_view text) : encoding(encoding), text(text) {}

    // Appends to `utf8` the characters that start in the next `bytes` bytes of the text (the
    // last of them may end a byte beyond). False when nothing is left: the text has been
    // decoded to its end, or up to the byte that starts no character (Failed).
    bool DecodeNext(std::string& utf8, std::size_t bytes);

    bool Failed() const { return failed; }
    std::size_t BadOffset() const { return offset; } // with Failed: of the first byte that starts no character

private:
    JapaneseEncoding encoding;
    std::string_view text;
    std::size_t offset = 0; // of the next byte to decode
    bool failed = false;
};

DecodedText DecodeCp932(std::string_view text);
DecodedText DecodeEucJp(std::string_view text);

} // namespace tavrik

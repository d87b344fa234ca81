/*
 * Turns code page 932 or EUC-JP bytes into UTF-8, stopping at the first byte that starts no
 * character. The decoder picks the append function of its encoding and calls it repeatedly; a call
 * appends one character and returns the bytes it took, or appends nothing and returns 0, which
 * ends decoding for good. The whole-text functions run such a decoder to its end.
 */
#include "core/text/japanese_decoding.h"

#include <cstdint>
#include <optional>

#include "core/text/code_page_932.h"
#include "core/text/jis_name_text.h"
#include "core/text/utf8.h"

namespace tavrik {

namespace {

constexpr std::uint8_t kFirstHalfWidthKana = 0xA1;
constexpr std::uint8_t kLastHalfWidthKana = 0xDF;
// Adding the kana byte gives its code point: 0xFEC0 + 0xB1 is U+FF71.
constexpr char32_t kHalfWidthKanaBase = 0xFF61 - kFirstHalfWidthKana; // U+FF61 is 0xA1

constexpr std::uint8_t kEucSingleShift2 = 0x8E; // a half-width katakana byte follows
constexpr std::uint8_t kEucFirstByte = 0xA1;    // a JIS X 0208 byte with its high bit set
constexpr std::uint8_t kEucLastByte = 0xFE;

bool IsHalfWidthKana(std::uint8_t byte) { return byte >= kFirstHalfWidthKana && byte <= kLastHalfWidthKana; }

// Where EUC-JP's mapping of JIS X 0208 and code page 932's give the same code different code
// points: EUC-JP keeps the characters JIS names, code page 932 took full-width forms.
struct JisOverride {
    std::uint16_t jis;
    char32_t codePoint;
};
constexpr JisOverride kEucJpOverrides[] = {
    {0x2141, 0x301C}, // 〜 WAVE DASH
    {0x2142, 0x2016}, // ‖ DOUBLE VERTICAL LINE
    {0x215D, 0x2212}, // − MINUS SIGN
    {0x2171, 0x00A2}, // ¢
    {0x2172, 0x00A3}, // £
    {0x224C, 0x00AC}, // ¬
};

std::optional<char32_t> EucJpPairToUnicode(std::uint8_t j1, std::uint8_t j2)
{
    if (!IsJisX0208Pair(j1, j2)) return std::nullopt;
    const auto jis = static_cast<std::uint16_t>(j1 << 8 | j2);
    // Looked up before the shared table, which would give code page 932's U+FF5E for 0x2141.
    for (const JisOverride& o : kEucJpOverrides)
        if (o.jis == jis) return o.codePoint;
    return Cp932DoubleByteToUnicode(JisToCp932Code(j1, j2));
}

// The character at `k` of a code page 932 text appended; the bytes it took, or 0 when none
// starts there.
std::size_t AppendCp932At(std::string_view text, std::size_t k, std::string& utf8)
{
    const auto byte = static_cast<std::uint8_t>(text[k]);
    if (byte < 0x80) {
        utf8 += static_cast<char>(byte);
        return 1;
    }
    if (IsHalfWidthKana(byte)) {
        AppendUtf8(utf8, kHalfWidthKanaBase + byte);
        return 1;
    }
    // A lead byte that ends the text has no trail byte to read.
    if (k + 1 >= text.size()) return 0;
    const auto c = Cp932DoubleByteToUnicode(static_cast<std::uint16_t>(byte << 8 | static_cast<std::uint8_t>(text[k + 1])));
    if (!c) return 0;
    AppendUtf8(utf8, *c);
    return 2;
}

std::size_t AppendEucJpAt(std::string_view text, std::size_t k, std::string& utf8)
{
    // Past the end this gives 0, which is no valid second byte, so a truncated character is
    // refused.
    const auto byteAt = [&](std::size_t at) -> std::uint8_t {
        return at < text.size() ? static_cast<std::uint8_t>(text[at]) : 0;
    };
    const std::uint8_t byte = byteAt(k);
    if (byte < 0x80) {
        utf8 += static_cast<char>(byte);
        return 1;
    }
    if (byte == kEucSingleShift2) {
        if (!IsHalfWidthKana(byteAt(k + 1))) return 0;
        AppendUtf8(utf8, kHalfWidthKanaBase + byteAt(k + 1));
        return 2;
    }
    const std::uint8_t second = byteAt(k + 1);
    if (byte < kEucFirstByte || byte > kEucLastByte || second < kEucFirstByte || second > kEucLastByte) return 0;
    // Clearing the high bits gives the JIS pair: A1 C1 becomes 21 41, so U+301C.
    const auto c = EucJpPairToUnicode(byte & 0x7F, second & 0x7F);
    if (!c) return 0;
    AppendUtf8(utf8, *c);
    return 2;
}

DecodedText DecodeWhole(JapaneseEncoding encoding, std::string_view text)
{
    DecodedText decoded;
    // A two-byte character usually takes three bytes in UTF-8, hence half as much again.
    decoded.utf8.reserve(text.size() + text.size() / 2);
    CJapaneseDecoder decoder(encoding, text);
    while (decoder.DecodeNext(decoded.utf8, text.size())) {
    }
    if (decoder.Failed()) {
        // The characters before the bad byte are dropped too: a failed result holds no text.
        decoded.utf8.clear();
        decoded.complete = false;
        decoded.badOffset = decoder.BadOffset();
    }
    return decoded;
}

} // namespace

bool CJapaneseDecoder::DecodeNext(std::string& utf8, std::size_t bytes)
{
    if (failed || offset >= text.size()) return false;
    // Compared with what is left, so that offset + bytes cannot wrap for a huge `bytes`.
    const std::size_t end = bytes < text.size() - offset ? offset + bytes : text.size();
    const auto append = encoding == JapaneseEncoding::cp932 ? AppendCp932At : AppendEucJpAt;
    while (offset < end) {
        const std::size_t taken = append(text, offset, utf8);
        if (taken == 0) {
            // The offset stays on the bad byte for BadOffset. This call still returns true, as it
            // may have appended characters; the next one returns false.
            failed = true;
            break;
        }
        offset += taken;
    }
    return true;
}

DecodedText DecodeCp932(std::string_view text) { return DecodeWhole(JapaneseEncoding::cp932, text); }

DecodedText DecodeEucJp(std::string_view text) { return DecodeWhole(JapaneseEncoding::eucJp, text); }

} // namespace tavrik

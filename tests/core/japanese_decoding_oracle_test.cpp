// The Japanese decoders of XML documents against the iconv program: what iconv encodes, ours
// decodes back to the same characters, and every code decodes as iconv decodes it. Where the
// two differ on purpose, the difference is listed and anything else is a fault.
#include "core/text/japanese_decoding.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/code_page_932.h"
#include "core/text/jis_name_text.h"
#include "core/text/utf8.h"
#include "tests/support/byte_string.h"
#include "tests/support/command_output.h"
#include "tests/support/iconv_tool.h"

namespace tavrik {
namespace {

using testing::ByteString;

struct Decoder {
    const char* iconvName;
    DecodedText (*decode)(std::string_view);
};
constexpr Decoder kCp932{"CP932", DecodeCp932};
constexpr Decoder kEucJp{"EUC-JP", DecodeEucJp};

std::string Utf8(char32_t c)
{
    std::string text;
    AppendUtf8(text, c);
    return text;
}

std::string CodePointText(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

std::string HexBytes(const std::string& bytes)
{
    std::string text;
    for (char b : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(static_cast<unsigned char>(b)));
        text += (text.empty() ? "" : " ") + std::string(hex);
    }
    return text;
}

// The UTF-8 text as the code points it holds, "U+4E9C U+0041".
std::string CodePointsText(const std::string& utf8)
{
    std::string text;
    for (std::size_t k = 0; k < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[k]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t i = 1; i < length && k + i < utf8.size(); ++i) c = c << 6 | (utf8[k + i] & 0x3F);
        text += (text.empty() ? "" : " ") + CodePointText(c);
        k += length;
    }
    return text;
}

// The characters the decoders are for: ASCII but the line break, half-width katakana, every
// character of JIS X 0208 rows 1-8 and 16-84 at its code page 932 code point, and the code
// points EUC-JP's mapping gives six of those cells instead.
std::vector<char32_t> JapaneseCharacters()
{
    std::vector<char32_t> characters;
    for (char32_t c = 0x01; c < 0x80; ++c)
        if (c != '\n') characters.push_back(c);
    for (char32_t c = 0xFF61; c <= 0xFF9F; ++c) characters.push_back(c);
    for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
            const auto first = static_cast<std::uint8_t>(j1);
            const auto second = static_cast<std::uint8_t>(j2);
            if (!IsJisX0208Pair(first, second)) continue;
            const auto c = Cp932DoubleByteToUnicode(JisToCp932Code(first, second));
            if (c) characters.push_back(*c);
        }
    }
    for (char32_t c : {U'\u301C', U'\u2016', U'\u2212', U'\u00A2', U'\u00A3', U'\u00AC'}) characters.push_back(c);
    return characters;
}

class JapaneseDecodingOracle : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing::HasProgram("iconv")) GTEST_SKIP() << "iconv (Debian package libc-bin) is not installed";
    }
};

// Each character is encoded by iconv on a line of its own and decoded back by ours.
TEST_F(JapaneseDecodingOracle, DecodeWhatIconvEncodesToTheSameCharacters)
{
    struct Case {
        Decoder decoder;
        std::vector<std::string> differences;
    };
    const Case cases[] = {
        // iconv's code page 932 takes the JIS forms of these six as their full-width forms'
        // codes, which decode as the full-width forms, as code page 932 has them.
        {kCp932,
         {"U+301C as 81 60 decodes to U+FF5E", "U+2016 as 81 61 decodes to U+2225", "U+2212 as 81 7C decodes to U+FF0D",
          "U+00A2 as 81 91 decodes to U+FFE0", "U+00A3 as 81 92 decodes to U+FFE1", "U+00AC as 81 CA decodes to U+FFE2"}},
        // iconv's EUC-JP has not the full-width forms of code page 932 in JIS X 0208, and puts
        // ～ in JIS X 0212 (after SS3), which our EUC-JP decoder leaves out.
        {kEucJp,
         {"U+FF5E as 8F A2 B7 does not decode", "U+2225 iconv refuses", "U+FF0D iconv refuses",
          "U+FFE0 iconv refuses", "U+FFE1 iconv refuses", "U+FFE2 iconv refuses"}},
    };
    const std::vector<char32_t> characters = JapaneseCharacters();
    std::vector<std::string> lines;
    for (char32_t c : characters) lines.push_back(Utf8(c));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decoder.iconvName);
        const auto encoded = testing::IconvEachLine("UTF-8", c.decoder.iconvName, lines);
        ASSERT_TRUE(encoded.has_value());
        std::vector<std::string> differences;
        int same = 0;
        for (std::size_t k = 0; k < characters.size(); ++k) {
            const std::string what = CodePointText(characters[k]);
            const std::string& bytes = (*encoded)[k];
            if (bytes.empty()) {
                differences.push_back(what + " iconv refuses");
                continue;
            }
            const DecodedText ours = c.decoder.decode(bytes);
            if (!ours.complete)
                differences.push_back(what + " as " + HexBytes(bytes) + " does not decode");
            else if (ours.utf8 != lines[k])
                differences.push_back(what + " as " + HexBytes(bytes) + " decodes to " + CodePointsText(ours.utf8));
            else
                ++same;
        }
        EXPECT_EQ(differences, c.differences);
        EXPECT_GT(same, 127 + 63 + 6800); // ASCII, the kana and JIS X 0208 went through at all
    }
}

// The C1 control characters iconv's EUC-JP decodes from the single bytes 80-8D and 90-9F,
// which ours refuses: EUC-JP text of Japanese GPS software holds none, and a control character
// in a point name would only hide in it.
std::vector<std::string> EucJpC1Controls()
{
    std::vector<std::string> differences;
    for (int b = 0x80; b <= 0x9F; ++b)
        if (b != 0x8E && b != 0x8F) differences.push_back(HexBytes(ByteString({b})) + " iconv decodes as " + CodePointText(static_cast<char32_t>(b)));
    return differences;
}

// Every single byte and every two-byte code of the encoding's range, decoded by iconv on a line
// of its own. Where ours refuses a code, iconv must refuse it too: iconv -c then leaves out the
// whole code, or its first byte and gives back what it gives for the rest alone.
TEST_F(JapaneseDecodingOracle, DecodeEveryCodeAsIconvDecodesIt)
{
    struct Case {
        Decoder decoder;
        std::vector<std::pair<int, int>> leadRanges;
        std::pair<int, int> trailRange;
        int decodedPairs; // the pairs both decode, for the table being there at all
        std::vector<std::string> differences;
    };
    const Case cases[] = {
        {kCp932, {{0x81, 0x9F}, {0xE0, 0xFC}}, {0x40, 0xFC}, 9000, {}},
        {kEucJp, {{0x8E, 0x8E}, {0xA1, 0xFE}}, {0xA1, 0xFE}, 6800, EucJpC1Controls()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decoder.iconvName);
        std::vector<std::string> codes;
        for (int b = 0x00; b <= 0xFF; ++b)
            if (b != '\n') codes.push_back(ByteString({b}));
        for (const auto& [firstLead, lastLead] : c.leadRanges)
            for (int lead = firstLead; lead <= lastLead; ++lead)
                for (int trail = c.trailRange.first; trail <= c.trailRange.second; ++trail)
                    codes.push_back(ByteString({lead, trail}));
        std::vector<std::string> rests;
        for (const std::string& code : codes) rests.push_back(code.substr(1));
        const auto theirs = testing::IconvEachLine(c.decoder.iconvName, "UTF-8", codes);
        const auto theirsOfTheRest = testing::IconvEachLine(c.decoder.iconvName, "UTF-8", rests);
        ASSERT_TRUE(theirs.has_value());
        ASSERT_TRUE(theirsOfTheRest.has_value());
        std::vector<std::string> differences;
        int decodedPairs = 0;
        for (std::size_t k = 0; k < codes.size(); ++k) {
            const DecodedText ours = c.decoder.decode(codes[k]);
            const std::string& line = (*theirs)[k];
            const std::string what = HexBytes(codes[k]);
            if (ours.complete && ours.utf8 != line)
                differences.push_back(what + " decodes to " + CodePointsText(ours.utf8) + ", iconv gives " + CodePointsText(line));
            else if (!ours.complete && !line.empty() && line != (*theirsOfTheRest)[k])
                differences.push_back(what + " iconv decodes as " + CodePointsText(line));
            else if (ours.complete && codes[k].size() == 2)
                ++decodedPairs;
            if (!ours.complete) {
                EXPECT_EQ(ours.badOffset, 0u) << what;
            }
        }
        EXPECT_EQ(differences, c.differences);
        EXPECT_GT(decodedPairs, c.decodedPairs);
    }
}

} // namespace
} // namespace tavrik

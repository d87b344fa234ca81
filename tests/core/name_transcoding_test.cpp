#include "core/text/name_transcoding.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <iconv.h>
#endif

#include <string>

#include "tests/support/byte_string.h"

namespace tavrik {
namespace {

using testing::ByteString;

struct PairCase {
    std::uint8_t c1, c2, j1, j2;
};

TEST(SjisToJisPair, ConvertsPairsAndWrapsBytesOutsideTheRanges)
{
    const PairCase cases[] = {
        {0x82, 0xA0, 0x24, 0x22}, // あ
        {0x88, 0x9F, 0x30, 0x21}, // 亜
        {0x83, 0x41, 0x25, 0x22}, // ア
        {0x82, 0x9E, 0x23, 0x7E}, // last cell of an odd row
        {0xE0, 0x40, 0x5F, 0x21}, // first pair above the gap
        {0x95, 0x5C, 0x49, 0x3D}, // 表, second byte with the code of a backslash
        {0xFF, 0xFF, 0x9E, 0x81}, // no Shift_JIS pair: 8-bit wrap
        {0x81, 0x1F, 0x21, 0x00}, // a second byte 0x1F gives a 0 byte
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int(c.c1) << " " << int(c.c2));
        const auto [j1, j2] = SjisToJisPair(c.c1, c.c2);
        EXPECT_EQ(j1, c.j1);
        EXPECT_EQ(j2, c.j2);
    }
}

struct NameCase {
    const char* what;
    std::string sjis;
    std::string jis;
};

TEST(EncodeNameJis, EncodesNamesUnitByUnit)
{
    const NameCase cases[] = {
        {"ASCII", "A1", ByteString({0xFF, 0x41, 0xFF, 0x31})},
        {"mixed", ByteString({0x41, 0x82, 0xA0}), ByteString({0xFF, 0x41, 0x24, 0x22})},
        {"empty", "", ""},
        {"lone first byte at the end is dropped", ByteString({0x41, 0x82}), ByteString({0xFF, 0x41})},
        {"stops at the first 0 byte", ByteString({0x41, 0x00, 0x42}), ByteString({0xFF, 0x41})},
        {"a unit with a 0 byte ends the name", ByteString({0x41, 0x81, 0x1F, 0x42}), ByteString({0xFF, 0x41, 0x21})},
        {"bytes outside the ranges wrap", ByteString({0xFF, 0xFF}), ByteString({0x9E, 0x81})},
        {"a lead byte takes any second byte", ByteString({0x82, 0xB1, 0x41}), ByteString({0x24, 0x33, 0xFF, 0x41})},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EncodeNameJis(c.sjis), c.jis);
    }
}

TEST(EncodeNameJis, TurnsHalfWidthKanaIntoFullWidthWithoutSwallowingTheNextCharacter)
{
    const NameCase cases[] = {
        {"ｱA", ByteString({0xB1, 0x41}), ByteString({0x25, 0x22, 0xFF, 0x41})},
        {"Aｱ at the end", ByteString({0x41, 0xB1}), ByteString({0xFF, 0x41, 0x25, 0x22})},
        {"ｶﾞ is one ガ", ByteString({0xB6, 0xDE}), ByteString({0x25, 0x2C})},
        {"ﾄﾞ is one ド", ByteString({0xC4, 0xDE}), ByteString({0x25, 0x49})},
        {"ﾊﾟ is one パ", ByteString({0xCA, 0xDF}), ByteString({0x25, 0x51})},
        {"ﾎﾞ is one ボ", ByteString({0xCE, 0xDE}), ByteString({0x25, 0x5C})},
        {"ｳﾞ is one ヴ", ByteString({0xB3, 0xDE}), ByteString({0x25, 0x74})},
        {"ｱﾞ has no voiced form", ByteString({0xB1, 0xDE}), ByteString({0x25, 0x22, 0x21, 0x2B})},
        {"ｶﾟ has no semi-voiced form", ByteString({0xB6, 0xDF}), ByteString({0x25, 0x2B, 0x21, 0x2C})},
        {"a mark alone", ByteString({0xDE}), ByteString({0x21, 0x2B})},
        {"ｰ and ･", ByteString({0xB0, 0xA5}), ByteString({0x21, 0x3C, 0x21, 0x26})},
        {"kana after a double-byte character", ByteString({0x82, 0xA0, 0xB2}), ByteString({0x24, 0x22, 0x25, 0x24})},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EncodeNameJis(c.sjis), c.jis);
    }
}

#ifndef _WIN32 // the oracle is glibc's iconv
// JIS X 0208 pairs to UTF-8 through the system's EUC-JP decoder (EUC-JP is JIS X 0208 with
// the high bit set), an oracle independent of our tables.
std::string JisToUtf8(const std::string& jis)
{
    std::string euc;
    for (char c : jis) euc.push_back(static_cast<char>(static_cast<unsigned char>(c) | 0x80));
    iconv_t cd = iconv_open("UTF-8", "EUC-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<no EUC-JP decoder>";
    std::string out(euc.size() * 3, '\0');
    char* in = euc.data();
    std::size_t inLeft = euc.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1)) return "<undecodable>";
    out.resize(out.size() - outLeft);
    return out;
}

TEST(EncodeNameJis, MapsEveryHalfWidthKanaToItsFullWidthCharacter)
{
    const char* fullWidth[] = {
        "。", "「", "」", "、", "・", "ヲ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ャ", "ュ", "ョ", "ッ", "ー",
        "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ", "タ",
        "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", "マ", "ミ",
        "ム", "メ", "モ", "ヤ", "ユ", "ヨ", "ラ", "リ", "ル", "レ", "ロ", "ワ", "ン", "゛", "゜",
    };
    for (int c = 0xA1; c <= 0xDF; ++c) {
        SCOPED_TRACE(::testing::Message() << std::hex << c);
        EXPECT_EQ(JisToUtf8(EncodeNameJis(ByteString({c}))), fullWidth[c - 0xA1]);
    }
    EXPECT_EQ(JisToUtf8(EncodeNameJis(ByteString({0xB6, 0xDE, 0xCB, 0xDF, 0xB3, 0xDE}))), "ガピヴ");
}
#endif

TEST(EncodeNameJis, KeepsTheLongestMemoryNameWithin32Bytes)
{
    EXPECT_EQ(EncodeNameJis(std::string(16, 'A')).size(), 32u);
    EXPECT_EQ(EncodeNameJis(std::string(16, '\x82')).size(), 16u); // eight pairs
}

// Each unit with the bytes of the name it comes from, so that a warning can name the character.
TEST(EncodeNameUnits, GivesEachUnitItsSourceCharacter)
{
    const std::vector<NameUnit> units = EncodeNameUnits(ByteString({'A', 0xB6, 0xDE, 0xFB, 0xFC, 0xB1, 0x82}));
    ASSERT_EQ(units.size(), 4u); // the lone first byte at the end gives none
    const NameUnit expected[] = {{0, 1, 0xFF, 0x41}, {1, 2, 0x25, 0x2C}, {3, 2, 0x96, 0x7E}, {5, 1, 0x25, 0x22}};
    for (std::size_t k = 0; k < units.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(units[k].sourceOffset, expected[k].sourceOffset);
        EXPECT_EQ(units[k].sourceLength, expected[k].sourceLength);
        EXPECT_EQ(units[k].first, expected[k].first);
        EXPECT_EQ(units[k].second, expected[k].second);
    }
}

TEST(IsStandardNameUnit, TakesAsciiUnitsAndJisX0208RowsOneToEightyFour)
{
    const struct {
        std::uint8_t first, second;
        bool standard;
    } cases[] = {
        {0xFF, 0x41, true},  // A
        {0xFF, 0x80, false}, // no ASCII character
        {0x21, 0x21, true},  // first cell of row 1
        {0x74, 0x7E, true},  // last cell of row 84
        {0x2D, 0x21, true},  // row 13, where code page 932 puts the NEC specials such as ①
        {0x75, 0x21, false}, // row 85
        {0x20, 0x21, false},
        {0x21, 0x7F, false},
        {0x21, 0x00, false}, // a pair cut by its 0 byte
        {0x96, 0x7E, false}, // 髙 (FB FC) after the arithmetic
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int(c.first) << " " << int(c.second));
        EXPECT_EQ(IsStandardNameUnit(c.first, c.second), c.standard);
    }
}

} // namespace
} // namespace tavrik

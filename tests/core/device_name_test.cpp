// Names as the device will hold them: a map file's UTF-8 name spelled, trimmed and cut into the
// record's 20 units, a memory point file's bytes as the encoding gives them but for what the
// device cannot show, a point data file's units unchanged, and the numbered names of points
// without one.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/formats/pnt/point_record_name.h"
#include "core/points/point_naming.h"
#include "core/text/device_name.h"
#include "core/text/jis_name_text.h"
#include "core/text/name_transcoding.h"
#include "tests/support/byte_string.h"

namespace tavrik {
namespace {

using testing::ByteString;

// Turns two-byte units back into UTF-8, so a failed expectation prints readable text instead of
// raw record bytes.
std::string Shown(const std::string& units)
{
    // The length comes from size(), not from a terminator, so a 0 byte among the units would not
    // shorten what is read back. The span only views the string, which has to outlive the call.
    return JisNameToUtf8(std::span(reinterpret_cast<const std::uint8_t*>(units.data()), units.size()));
}

// Keeps only the code points, in the order of the replacements. Offset and text are left out, so
// the tables stay short; the test on what each 〓 stands for looks at those two.
std::vector<std::vector<char32_t>> ReplacedCodePoints(const DeviceName& name)
{
    std::vector<std::vector<char32_t>> codePoints;
    for (const ReplacedCharacter& r : name.replaced) codePoints.push_back(r.codePoints);
    return codePoints;
}

// The list is nested because one 〓 can stand for a whole sequence: a flag gives one inner list of
// two code points, two flags give two inner lists.
struct NameCase {
    const char* what;
    std::string name;
    std::string shown;                            // the units the record holds, read back
    std::vector<std::vector<char32_t>> replaced;  // each 〓, with what it stands for
};

TEST(Utf8NameOnDevice, SpellsTrimsDropsAndMarksAsTheDeviceCanShowIt)
{
    // Joiners and variation selectors are missing from the expected code points, while skin tones,
    // tag characters and the keycap mark are listed. A joiner merges pictures into one 〓, but it
    // does not pull in a letter the device can show: 😀, joiner, A gives 〓A with 0x1F600 alone.
    const std::vector<NameCase> cases = {
        {"JIS X 0208 and ASCII as they are", "東京駅 A-1", "東京駅 A-1", {}},
        {"circled digit", "①番線", "(1)番線", {}},
        {"Roman numeral", "第Ⅱ期", "第II期", {}},
        {"small Roman numeral of the IBM extensions", "ⅲ", "iii", {}},
        {"parenthesized ideographs", "㈱山田㈲", "(株)山田(有)", {}},
        {"numero and telephone signs", "№5 ℡", "No.5 TEL", {}},
        {"square words", "㍉㌔㍻", "ミリキロ平成", {}},
        {"circled ideograph", "㊤", "(上)", {}},
        {"double prime quotation marks", "〝要〟", "“要”", {}},
        {"a copy of a JIS X 0208 character", "≒∵", "≒∵", {}},
        {"compatibility ideograph as the kanji it equals", "\uFA19社", "\u795E社", {}},
        {"a math sign JIS X 0208 lacks", "∮", "〓", {{0x222E}}},
        {"IBM extension kanji", "髙島屋", "〓島屋", {{0x9AD9}}},
        {"IBM extension kanji of its own", "宮﨑", "宮〓", {{0xFA11}}},
        {"half-width katakana and their marks", "ｶﾞｲﾄﾞ", "ガイド", {}},
        {"emoji", "a😀", "a〓", {{0x1F600}}},
        {"emoji with its variation selector", "❤️", "〓", {{0x2764}}},
        {"variation selector after a kanji", "葛\U000E0100飾", "葛飾", {}},
        {"flag", "🇯🇵", "〓", {{0x1F1EF, 0x1F1F5}}},
        {"two flags", "🇯🇵🇫🇷", "〓〓", {{0x1F1EF, 0x1F1F5}, {0x1F1EB, 0x1F1F7}}},
        {"ZWJ sequence", "👨‍👩‍👧", "〓", {{0x1F468, 0x1F469, 0x1F467}}},
        {"ZWJ sequence with selectors", "🏳️‍🌈", "〓", {{0x1F3F3, 0x1F308}}},
        {"skin tone", "👍🏽!", "〓!", {{0x1F44D, 0x1F3FD}}},
        {"subdivision flag", "🏴󠁧󠁢󠁳󠁣󠁴󠁿", "〓", {{0x1F3F4, 0xE0067, 0xE0062, 0xE0073, 0xE0063, 0xE0074, 0xE007F}}},
        {"keycap", "1️⃣", "1〓", {{0x20E3}}},
        {"ZWJ between letters", "a\u200Db", "ab", {}},
        {"ZWJ before a letter the device shows", "😀\u200DA", "〓A", {{0x1F600}}},
        {"no-break space", "A\u00A0B", "A B", {}},
        {"blanks at both ends", "  東京駅\u3000", "東京駅", {}},
        {"line breaks around an XML text", "\n    道の駅\n  ", "道の駅", {}},
        {"blanks inside stay", "道の駅\u3000 つる", "道の駅\u3000 つる", {}},
        {"a tab inside is hidden", "a\tb", "a〓b", {{0x09}}},
        {"all blanks", " \u3000\u00A0\t ", "", {}},
        {"selectors only", "\uFE0F\u200D", "", {}},
        {"a byte that is not UTF-8", "A\xC3", "A〓", {{0xFFFD}}},
        {"character outside code page 932", "한", "〓", {{0xD55C}}},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DeviceName name = Utf8NameOnDevice(c.name);
        EXPECT_EQ(Shown(name.units), c.shown);
        EXPECT_EQ(ReplacedCodePoints(name), c.replaced);
        // The rows all stay within 20 units after spelling, so a cut here would mean that units
        // were counted wrongly.
        EXPECT_FALSE(name.cut);
        // The blank check has to agree with the full conversion. The rows of blanks only and of
        // selectors only are the ones expected to be blank; a lone 〓 counts as something shown.
        EXPECT_EQ(Utf8NameIsBlankOnDevice(c.name), c.shown.empty());
    }
}

TEST(Utf8NameOnDevice, NamesWhatEachGetaStandsForWithoutTheJoinersAndSelectors)
{
    const DeviceName name = Utf8NameOnDevice("家族👨‍👩‍👧と❤️\xC3");
    // An assertion that ends the test, because the lines below index the three entries.
    ASSERT_EQ(name.replaced.size(), 3u);
    // The offset counts bytes of the UTF-8 source, not units or record bytes: 家族 is two characters
    // of three bytes, so 6, where the record has used only 4 bytes.
    EXPECT_EQ(name.replaced[0].offset, 6u);
    EXPECT_EQ(name.replaced[0].text, "👨👩👧");
    EXPECT_EQ(name.replaced[1].text, "❤");
    EXPECT_EQ(name.replaced[2].text, "\\xC3"); // as every text output shows such a byte
    EXPECT_EQ(Shown(name.units), "家族〓と〓〓");
}

TEST(Utf8NameOnDevice, CutsAfterTheLastCharacterThatFitsWhole)
{
    const struct {
        const char* what;
        std::string name;
        std::string shown;
        bool cut;
        // Bytes of the source name that the record still represents, not bytes of the record.
        // Nineteen letters and a family picture of 18 UTF-8 bytes give 37, though they fill just
        // 20 units.
        std::size_t keptBytes;
    } cases[] = {
        {"20 units fit", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST", false, 20},
        {"21 do not", "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRST", true, 20},
        {"kanji count one unit each", "八丈島観光スポット一覧表示用データ最新版です", "八丈島観光スポット一覧表示用データ最新版",
         true, 60},
        {"a spelling is never split", "ABCDEFGHIJKLMNOPQR①", "ABCDEFGHIJKLMNOPQR", true, 18},
        {"nor a kana from its mark", "ABCDEFGHIJKLMNOPQRSｶﾞ", "ABCDEFGHIJKLMNOPQRSガ", false, 25},
        {"a kana and its mark past the end", "ABCDEFGHIJKLMNOPQRSTｶﾞ", "ABCDEFGHIJKLMNOPQRST", true, 20},
        {"blanks left at the cut go", "道の駅 しょうなん 柏市 手賀沼公園前 観光案内", "道の駅 しょうなん 柏市 手賀沼公園前", true, 51},
        {"a picture is one unit", "ABCDEFGHIJKLMNOPQRS👨‍👩‍👧X", "ABCDEFGHIJKLMNOPQRS〓", true, 37},
        {"blanks at the end are not counted", "ABCDEFGHIJKLMNOPQRST   ", "ABCDEFGHIJKLMNOPQRST", false, 20},
    };
    // A character goes in whole or not at all: 18 letters and ① would need 18 + 3 = 21 units, so
    // 18 bytes are kept. Trimming follows the cut: 道の駅 … 手賀沼公園前 takes 19 units and the blank after
    // it the 20th; that blank goes, leaving 16 characters of three bytes and 3 blanks, 51 bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DeviceName name = Utf8NameOnDevice(c.name);
        EXPECT_EQ(Shown(name.units), c.shown);
        // 20 units of two bytes each.
        EXPECT_LE(name.units.size(), 40u);
        // Losing only blanks at the end is not a cut: 20 letters and three blanks report false.
        EXPECT_EQ(name.cut, c.cut);
        EXPECT_EQ(name.keptBytes, c.keptBytes);
    }
    // What was cut off holds no 〓 the record keeps.
    EXPECT_TRUE(Utf8NameOnDevice("ABCDEFGHIJKLMNOPQRST😀").replaced.empty());
}

// Expected units are raw bytes here, not text read back, so that the spelled form and the
// character's own code cannot be mistaken for each other.
struct MemCase {
    const char* what;
    std::string name;  // code page 932
    std::string units;
    std::vector<std::vector<char32_t>> replaced;
};

TEST(Cp932NameOnDevice, SpellsTheNecAndIbmCharactersAndKeepsEveryOtherByte)
{
    // A single-byte character becomes 0xFF and its ASCII byte, others the two JIS bytes; 0x22 0x2E
    // is 〓. Half-width kana and its mark, two source bytes, join into the one unit 0x25 0x2C. The
    // literal holding AB is written in two pieces because A and B are hex digits and would
    // otherwise extend the \x1F escape.
    const std::vector<MemCase> cases = {
        {"circled digit of the NEC row", "\x87\x40", ByteString({0xFF, '(', 0xFF, '1', 0xFF, ')'}), {}},
        {"square word", "\x87\x5F", ByteString({0x25, 0x5F, 0x25, 0x6A}), {}}, // ミリ
        {"NEC copy of a JIS X 0208 sign", "\x87\x90", ByteString({0x22, 0x62}), {}},   // ≒
        {"IBM copy of ¬", "\xEE\xF9", ByteString({0x22, 0x4C}), {}},
        {"IBM small Roman numeral", "\xFA\x40", ByteString({0xFF, 'i'}), {}},
        {"compatibility ideograph", "\xEE\x62", ByteString({0x3F, 0x40}), {}}, // 神
        {"IBM kanji without a spelling", "\xED\x40", ByteString({0x22, 0x2E}), {{0x7E8A}}},
        {"NEC sign without a spelling", "\x87\x93", ByteString({0x22, 0x2E}), {{0x222E}}},
        {"a control byte", "a\x1B", ByteString({0xFF, 'a', 0x22, 0x2E}), {{0x1B}}},
        {"blanks stay: the device stored them", " A\x81\x40", ByteString({0xFF, ' ', 0xFF, 'A', 0x21, 0x21}), {}},
        {"an empty cell of the NEC row", "\x87\x9D", ByteString({0x2D, 0x7D}), {}},
        {"the user-defined area", "\xF0\x40", ByteString({0x7F, 0x21}), {}},
        {"a unit with a 0 byte ends the name", "\x81\x1F" "AB", ByteString({0x21}), {}},
        {"half-width kana", "\xB6\xDE", ByteString({0x25, 0x2C}), {}},
    };
    for (const MemCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DeviceName name = Cp932NameOnDevice(c.name);
        EXPECT_EQ(name.units, c.units);
        EXPECT_EQ(ReplacedCodePoints(name), c.replaced);
        EXPECT_FALSE(name.cut);
    }
}

// Every name of one or two bytes that holds no NEC or IBM character comes out as the encoding
// gives it, its control bytes made 〓: the spellings change nothing else.
TEST(Cp932NameOnDevice, IsTheEncodingByteForByteOutsideTheNecAndIbmCharacters)
{
    // Counts the names really compared, so that the loops cannot pass by skipping nearly
    // everything.
    int compared = 0;
    for (int first = 1; first < 0x100; ++first) {
        // A second byte of 0 stands for the name of one byte, so both lengths go through the same
        // loop.
        for (int second = 0; second < 0x100; ++second) {
            // These characters may be spelled out, so the plain encoding is no measure for them;
            // the tables above cover examples.
            if (IsNecOrIbmCharacter(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second))) continue;
            const std::string name = second == 0 ? ByteString({first}) : ByteString({first, second});
            std::string expected = EncodeNameJis(name);
            // Works in place on the encoded units, so it has to come after the encoding and before
            // the comparison.
            ReplaceHiddenUnits(expected);
            // Stops at the first difference, printing both bytes in hex, rather than reporting
            // thousands of pairs.
            ASSERT_EQ(Cp932NameOnDevice(name).units, expected) << std::hex << first << ' ' << second;
            ++compared;
        }
    }
    // The loops visit 255 × 256 = 65280 names, so this allows fewer than 5280 to be skipped.
    EXPECT_GT(compared, 60000);
}

TEST(Cp932NameOnDevice, CutsASpelledNameOverTheFieldAfterTheLastWholeSpelling)
{
    // Eight ㌶ (ヘクタール, five units each) fill the 16 bytes of a memory point file's name.
    std::string name;
    for (int k = 0; k < 8; ++k) name += "\x87\x66";
    const DeviceName device = Cp932NameOnDevice(name);
    EXPECT_TRUE(device.cut);
    EXPECT_EQ(Shown(device.units), "ヘクタールヘクタールヘクタールヘクタール");
    // Eight spellings need 40 units and four fill the 20, so four characters of two bytes are
    // kept.
    EXPECT_EQ(device.keptBytes, 8u);
    // Seven ①, three units each, and a letter: the last ① does not fit whole.
    std::string circled;
    for (int k = 0; k < 7; ++k) circled += "\x87\x40";
    const DeviceName seven = Cp932NameOnDevice(circled + "A");
    EXPECT_TRUE(seven.cut);
    // Six ① take 18 units. The A would fit in the two left over, but nothing after the first
    // character that does not fit is taken.
    EXPECT_EQ(Shown(seven.units), "(1)(1)(1)(1)(1)(1)");
}

TEST(PointRecordName, TakesEachSourcesNameAsItsRecordWillHoldIt)
{
    Point pnt; // a point data file's units: unchanged, even those of the NEC row, but for controls
    pnt.jisName = ByteString({0x2D, 0x21, 0xFF, ' ', 0xFF, 0x01});
    pnt.name = "①  \x01";
    // The units win over the UTF-8 name, whose ① would have been spelled (1): 0x2D 0x21 stays, and
    // only the control unit 0xFF 0x01 turns into 〓.
    EXPECT_EQ(PointRecordName(pnt), ByteString({0x2D, 0x21, 0xFF, ' ', 0x22, 0x2E}));
    EXPECT_EQ(ReplacedCodePoints(RecordNameOf(pnt)), (std::vector<std::vector<char32_t>>{{0x01}}));

    Point mem; // a memory point file's bytes: spelled, blanks kept
    mem.cp932Name = "\x87\x40 ";
    mem.name = "① ";
    // The blank at the end shows that the code page 932 bytes were used, since the UTF-8 name
    // would have lost it.
    EXPECT_EQ(PointRecordName(mem), ByteString({0xFF, '(', 0xFF, '1', 0xFF, ')', 0xFF, ' '}));

    Point map; // a map file's text
    map.name = " ① ";
    // With neither units nor code page 932 bytes set, the text is used, and the blanks at both
    // ends go.
    EXPECT_EQ(PointRecordName(map), ByteString({0xFF, '(', 0xFF, '1', 0xFF, ')'}));

    // Names the device shows alike compare alike.
    Point a, b;
    a.name = "東京駅";
    b.name = "\u3000東京駅 ";
    EXPECT_EQ(PointRecordName(a), PointRecordName(b));
}

// The base gets what is left of 20 units after a blank and the digits: 18 for 1, 17 for 12, 16 for
// 250. Units are counted as spelled, so of seven ① (21 units) six stay before " 5", yet the name
// returned still holds ① itself. A blank base falls back to 地点.
TEST(NumberedName, CutsTheBaseSoThatTheNumberAlwaysFitsAndNamesStayDistinct)
{
    const struct {
        std::string base;
        std::size_t number;
        std::string name;
    } cases[] = {
        {"shelters", 12, "shelters 12"},
        {"tl_hachijo_sightseeing", 1, "tl_hachijo_sightse 1"},
        {"tl_hachijo_sightseeing", 12, "tl_hachijo_sights 12"},
        {"tl_hachijo_sightseeing", 250, "tl_hachijo_sight 250"},
        {"八丈島観光スポット一覧表示用データ", 3, "八丈島観光スポット一覧表示用データ 3"},
        {"八丈島観光スポット一覧表示用データ", 300, "八丈島観光スポット一覧表示用デー 300"},
        {"①②③④⑤⑥⑦", 5, "①②③④⑤⑥ 5"}, // each spelled in three units
        {"朝の散歩 ", 7, "朝の散歩 7"},
        {"", 4, "地点 4"},
        {"\u3000 ", 4, "地点 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(NumberedName(c.base, c.number), c.name);
    }
    // Collects the units rather than the text, because two different texts may look the same once
    // on the device.
    std::set<std::string> shown;
    for (std::size_t n = 1; n <= 250; ++n) {
        const DeviceName name = Utf8NameOnDevice(NumberedName("tl_hachijo_sightseeing_spots_2024", n));
        // A cut here would take digits off the end, and numbered names could then coincide.
        EXPECT_FALSE(name.cut) << n;
        shown.insert(name.units);
    }
    // A set drops duplicates, so one repeated name would make it smaller than 250.
    EXPECT_EQ(shown.size(), 250u);
}

} // namespace
} // namespace tavrik

// The code page 932 table and the JIS X 0208 name decoder against the system's converters,
// which the table replaces and which serve here as the independent oracle: iconv on Linux,
// MultiByteToWideChar and WideCharToMultiByte with code page 932 on Windows.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/text/name_transcoding.h"
#include "core/text/code_page_932.h"
#include "core/text/jis_name_text.h"
#include "core/text/utf8.h"
#include "tests/support/byte_string.h"
#ifndef _WIN32
#include "tests/support/system_converter.h"
#endif

namespace tavrik {
namespace {


using testing::ByteString;
#ifndef _WIN32
using testing::SystemConverter;
#endif

#ifndef _WIN32
// The text expected for bytes the system cannot decode. The cast keeps bytes from 0x80 up from
// turning negative where char is signed.
std::string Hex(const std::string& bytes)
{
    std::string text;
    for (char c : bytes) text += HexByteText(static_cast<unsigned char>(c));
    return text;
}

TEST(Cp932Table, DecodesEverySingleAndDoubleByteCodeAsTheSystemDecoder)
{
    SystemConverter cp932("UTF-8", "CP932");
    ASSERT_TRUE(cp932.ok());
    for (int b = 0; b < 0x100; ++b) {
        SCOPED_TRACE(::testing::Message() << std::hex << b);
        const std::string byte = ByteString({b});
        // A lead byte such as 0x81 is incomplete on its own, so iconv gives nothing and the
        // expected text is the byte in hex.
        EXPECT_EQ(Cp932ToUtf8(byte), cp932.Convert(byte).value_or(Hex(byte)));
    }
    int decoded = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // These are not lead bytes: 0xA1 to 0xDF are half-width kana, complete in one byte. The
        // system would read B6 41 as the two characters ｶA, where the table has no double-byte
        // code to match.
        if (lead >= 0xA0 && lead <= 0xDF) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            SCOPED_TRACE(::testing::Message() << std::hex << lead << ' ' << trail);
            const std::optional<std::string> expected = cp932.Convert(ByteString({lead, trail}));
            const auto ours = Cp932DoubleByteToUnicode(static_cast<std::uint16_t>(lead << 8 | trail));
            // Both sides must agree on which codes are unassigned. It is an assertion because the
            // lines below dereference the expected text once ours is known to exist.
            ASSERT_EQ(ours.has_value(), expected.has_value());
            if (!ours) continue;
            std::string utf8;
            AppendUtf8(utf8, *ours);
            EXPECT_EQ(utf8, *expected);
            ++decoded;
        }
    }
    EXPECT_GT(decoded, 9000); // the table is there at all: JIS X 0208, the extensions, the user area
}

// Walks the codes, not the characters, so a character with several codes comes up several times
// and must encode the same way each time.
TEST(Cp932Table, EncodesEveryCharacterToTheCodeTheSystemEncoderPicks)
{
    SystemConverter toCp932("CP932", "UTF-8");
    ASSERT_TRUE(toCp932.ok());
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const auto c = Cp932DoubleByteToUnicode(static_cast<std::uint16_t>(lead << 8 | trail));
            if (!c) continue;
            SCOPED_TRACE(::testing::Message() << std::hex << "U+" << static_cast<std::uint32_t>(*c));
            std::string utf8;
            AppendUtf8(utf8, *c);
            const std::optional<std::string> expected = toCp932.Convert(utf8);
            ASSERT_TRUE(expected.has_value());
            const auto ours = UnicodeToCp932(*c);
            ASSERT_TRUE(ours.has_value());
            // The code need not be the one the walk came from, since a character can have
            // duplicates. Decoding it must still lead back to the same character.
            EXPECT_EQ(Cp932DoubleByteToUnicode(*ours), c);
            const std::string ourBytes = ByteString({*ours >> 8, *ours & 0xFF});
            if (ourBytes == *expected) continue;
            // For the IBM extension characters, which code page 932 holds twice (ED-EE and
            // FA-FC), the two encoders may pick different copies; the device shows neither, so
            // a name comes out the same. Any other difference is a fault.
            ASSERT_EQ(expected->size(), 2u);
            // IsJisX0208Pair takes JIS bytes, so both codes are converted first; 88 9F, for
            // example, becomes 30 21. A difference passes only when both copies lie outside the
            // rows the device shows.
            const auto [e1, e2] = SjisToJisPair(static_cast<std::uint8_t>((*expected)[0]), static_cast<std::uint8_t>((*expected)[1]));
            const auto [o1, o2] = SjisToJisPair(static_cast<std::uint8_t>(*ours >> 8), static_cast<std::uint8_t>(*ours));
            EXPECT_FALSE(IsJisX0208Pair(e1, e2));
            EXPECT_FALSE(IsJisX0208Pair(o1, o2));
        }
    }
    // The walk starts at lead byte 0x81, so single-byte codes are checked here. They come back as
    // values below 0x100, and a character without a code gives nothing.
    EXPECT_EQ(UnicodeToCp932(U'A'), 0x41);
    EXPECT_EQ(UnicodeToCp932(U'\uFF76'), 0xB6); // half-width ｶ
    EXPECT_EQ(UnicodeToCp932(U'\U0001F600'), std::nullopt);
}

TEST(JisNameToUtf8, DecodesEveryPairAsTheSystemsMicrosoftEucJpDecoder)
{
    SystemConverter eucJpMs("UTF-8", "EUC-JP-MS");
    ASSERT_TRUE(eucJpMs.ok());
    for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
            SCOPED_TRACE(::testing::Message() << std::hex << j1 << ' ' << j2);
            const std::string pair = ByteString({j1, j2});
            const std::vector<std::uint8_t> field = {static_cast<std::uint8_t>(j1), static_cast<std::uint8_t>(j2)};
            // EUC-JP is the JIS pair with the top bit set in both bytes: 30 21 becomes B0 A1,
            // which is 亜. The fallback is the hex of the original pair, because the decoder shows
            // the bytes as they stand in the field.
            EXPECT_EQ(JisNameToUtf8(field), eucJpMs.Convert(ByteString({j1 | 0x80, j2 | 0x80})).value_or(Hex(pair)));
        }
    }
}

#else
// One double-byte code through the system's decoder; nothing when it does not decode.
std::optional<std::u32string> SystemDecoded(int lead, int trail)
{
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    wchar_t wide[4] = {};
    // The flag makes an invalid code fail instead of being replaced silently. The explicit length
    // of 2 keeps a terminator out of the count.
    const int count = ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, 2, wide, 4);
    if (count <= 0) return std::nullopt;
    return std::u32string(wide, wide + count);
}

TEST(Cp932Table, DecodesEveryDoubleByteCodeAsTheSystemsCodePage932)
{
    int decoded = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // As in the iconv test, these bytes are complete characters or no lead bytes at all.
        if (lead >= 0xA0 && lead <= 0xDF) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            SCOPED_TRACE(::testing::Message() << std::hex << lead << ' ' << trail);
            const auto ours = Cp932DoubleByteToUnicode(static_cast<std::uint16_t>(lead << 8 | trail));
            const std::optional<std::u32string> system = SystemDecoded(lead, trail);
            if (!ours) {
                // Unassigned: the system's decoder fails, or gives its default character.
                const bool defaulted = system && (*system == U"\u30FB" || *system == U"?");
                // The message is evaluated only when the expectation fails, and then the system
                // did return text, so dereferencing it is valid.
                EXPECT_TRUE(!system || defaulted) << std::hex << static_cast<std::uint32_t>((*system)[0]);
                continue;
            }
            ASSERT_TRUE(system.has_value());
            // Compares the whole result, so a code the system reads as two characters fails even
            // if the first one matches.
            EXPECT_EQ(*system, std::u32string(1, *ours));
            ++decoded;
        }
    }
    // The loop would also pass if neither side decoded anything; the count rules that out.
    EXPECT_GT(decoded, 9000);
}

TEST(Cp932Table, EncodesEveryCharacterToTheCodeTheSystemEncoderPicks)
{
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const auto c = Cp932DoubleByteToUnicode(static_cast<std::uint16_t>(lead << 8 | trail));
            // wchar_t has 16 bits on Windows, so the cast below would cut off a larger code point.
            if (!c || *c > 0xFFFF) continue;
            SCOPED_TRACE(::testing::Message() << std::hex << "U+" << static_cast<std::uint32_t>(*c));
            const wchar_t wide = static_cast<wchar_t>(*c);
            char bytes[4] = {};
            BOOL lossy = FALSE;
            // A character without a code is replaced by the default character and still counts as
            // converted; lossy is what reveals it.
            const int count = ::WideCharToMultiByte(932, 0, &wide, 1, bytes, 4, nullptr, &lossy);
            ASSERT_EQ(count, 2);
            ASSERT_FALSE(lossy);
            const auto ours = UnicodeToCp932(*c);
            ASSERT_TRUE(ours.has_value());
            EXPECT_EQ(Cp932DoubleByteToUnicode(*ours), c);
            const std::string expected(bytes, 2);
            if (ByteString({*ours >> 8, *ours & 0xFF}) == expected) continue;
            // Of the IBM extension characters, which code page 932 holds twice (ED-EE and
            // FA-FC), the two encoders may pick different copies; the device shows neither.
            const auto [e1, e2] = SjisToJisPair(static_cast<std::uint8_t>(expected[0]), static_cast<std::uint8_t>(expected[1]));
            const auto [o1, o2] = SjisToJisPair(static_cast<std::uint8_t>(*ours >> 8), static_cast<std::uint8_t>(*ours));
            // Both copies must be outside the shown rows. If either were inside, the choice of
            // code would change what the device displays.
            EXPECT_FALSE(IsJisX0208Pair(e1, e2));
            EXPECT_FALSE(IsJisX0208Pair(o1, o2));
        }
    }
}
#endif

TEST(JisNameToUtf8, ReadsSingleByteUnitsAndShowsWhatDoesNotDecode)
{
    // FF marks a single-byte unit, so FF 41 is A, and 30 21 is the pair 亜. FF 80 and 7F 21 do not
    // decode and appear as hex, both bytes each. The 25 has lost its second byte to the zero,
    // which ends the name, so the B after it is never read.
    const std::vector<std::uint8_t> field = {0xFF, 'A', 0x30, 0x21, 0xFF, 0x80, 0x7F, 0x21, 0x25, 0x0, 0xFF, 'B'};
    EXPECT_EQ(JisNameToUtf8(field), "A亜\\xFF\\x80\\x7F\\x21\\x25");
}

// The row is the first byte less 0x20, so 0x30 is row 16 and 0x74 is row 84.
TEST(IsJisX0208Pair, AcceptsOnlyTheRowsTheDeviceShows)
{
    EXPECT_TRUE(IsJisX0208Pair(0x21, 0x21));  // row 1, the ideographic space
    EXPECT_TRUE(IsJisX0208Pair(0x30, 0x21));  // 亜
    EXPECT_TRUE(IsJisX0208Pair(0x74, 0x26));  // 熙, the last kanji
    EXPECT_FALSE(IsJisX0208Pair(0x74, 0x27)); // an empty cell after it
    EXPECT_FALSE(IsJisX0208Pair(0x2D, 0x21)); // ① of the NEC special characters
    EXPECT_FALSE(IsJisX0208Pair(0x29, 0x21)); // row 9, empty
    EXPECT_FALSE(IsJisX0208Pair(0x79, 0x21)); // row 89, user-defined
    // FF introduces a single-byte unit in a name, so FF 41 must not pass for a kanji pair.
    EXPECT_FALSE(IsJisX0208Pair(0xFF, 0x41));
}

} // namespace
} // namespace tavrik

#include "core/geo/dms_text.h"

#include <gtest/gtest.h>

namespace tavrik {
namespace {

struct StoredCase {
    std::uint8_t bytes[4];
    const char* text;
    std::uint32_t fine;
};

// Stored bytes -> DMS text -> 1/2048 arc-second, through the whole chain the reader and the
// writer use.
const StoredCase kStoredCases[] = {
    {{0x00, 0x00, 0x00, 0x00}, " 00.00.00.000", 0},
    {{0x1E, 0x8B, 0x38, 0x00}, "139.00.30.000", 0x3D167000},
    {{0x1E, 0x8B, 0x3B, 0x7D}, "139.00.30.500", 0x3D167400}, // low bits of byte 2 do not count
    {{0x09, 0x38, 0x80, 0x01}, " 41.57.52.004", 309395464},
    {{0x00, 0x00, 0x00, 0x7D}, " 00.00.00.500", 1024},
    {{0x00, 0x00, 0x00, 0xF9}, " 00.00.00.996", 2040},
    {{0x00, 0x00, 0x00, 0xFA}, " 00.00.00.1000", 205}, // 14 characters; the parser reads "100"
    {{0x00, 0x00, 0x00, 0xFF}, " 00.00.00.1020", 209},
    {{0x7F, 0xFF, 0xFF, 0xF9}, "582.32.31.996", 0xFFFFFFF8},
    {{0x80, 0x00, 0x00, 0x00}, "582.32.32.000", 0}, // wraps at 2^32
    {{0xDB, 0xBA, 0x00, 0x00}, ":00.00.00.000", 0}, // 1000 degrees: no digit in position 0
    {{0xFF, 0xFF, 0xFC, 0x00}, ";65.05.03.000", (5 * 60 + 3) * 2048}, // 1165 degrees
};

TEST(DmsText, DecodesFormatsAndParsesStoredCoordinates)
{
    for (const StoredCase& c : kStoredCases) {
        SCOPED_TRACE(c.text);
        const std::string text = FormatDmsText(DecodeMemCoordinate(c.bytes));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(ParseDmsText(text), c.fine);
    }
}

TEST(DmsText, DropsTheTwoLowBitsOfTheThirdByte)
{
    const std::uint8_t a[4] = {0x1E, 0x8B, 0x38, 0x10};
    const std::uint8_t b[4] = {0x1E, 0x8B, 0x3B, 0x10};
    EXPECT_EQ(DecodeMemCoordinate(a), DecodeMemCoordinate(b));
    EXPECT_EQ(DecodeMemCoordinate(a), (0x7A2CEu << 8) | 0x10);
}

TEST(DmsText, FormatThenParseRoundsTheFractionToTheNearestFineStep)
{
    // S * 2048 + F * 8.192, rounded, for every fraction byte the text holds in three digits.
    const std::uint32_t seconds = 139 * 3600 + 45 * 60 + 7;
    for (std::uint32_t fraction = 0; fraction < 250; ++fraction) {
        SCOPED_TRACE(fraction);
        const double exact = seconds * 2048.0 + fraction * 8.192;
        const auto expected = static_cast<std::uint32_t>(exact + 0.5);
        EXPECT_EQ(ParseDmsText(FormatDmsText((seconds << 8) | fraction)), expected);
    }
}

struct ParseCase {
    const char* text;
    std::uint32_t fine;
};

const ParseCase kParseCases[] = {
    {"1.2.3.5", (3600 + 120 + 3) * 2048 + 1024},    // "5" is 500 ms
    {"0.0.0.25", 512},                              // 250 ms
    {"0.0.0.123", 252},                             // 251.9 rounds up
    {"0.0.0.1020", 209},                            // only the first three digits count
    {"  ..1'2,3/4", (3600 + 120 + 3) * 2048 + 819}, // separators of every kind, runs of them
    {"12", 12 * 3600 * 2048},                       // missing tokens count as 0
    {"", 0},
    {"x.5.y.z", 5 * 60 * 2048},                     // a token without leading digits is 0
    {"0.0.0.-5", static_cast<std::uint32_t>(-102)}, // a sign is read as atol reads it
    // Only the first 32 characters are looked at: "12" is cut to "1" (100 ms, not 120).
    {"00000000000000000000000000.0.0.12", 205},
    {"0000000000000000000000000000.0.0.1", 0},
};

TEST(DmsText, ParsesTokensAsTheCRuntimeWould)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDmsText(c.text), c.fine);
    }
}

} // namespace
} // namespace tavrik

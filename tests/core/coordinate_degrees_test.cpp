#include "core/geo/coordinate_degrees.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace tavrik {
namespace {

// The packed seconds value of whole arc-seconds and 250ths of a second.
constexpr std::uint32_t Packed(std::uint32_t wholeSeconds, std::uint32_t fraction)
{
    return (wholeSeconds << 8) | fraction;
}

constexpr std::uint32_t Seconds(std::uint32_t degrees, std::uint32_t minutes, std::uint32_t seconds)
{
    return (degrees * 60 + minutes) * 60 + seconds;
}

TEST(PackedSecondsToDegrees, ReadsWholeSecondsAndTheirFraction)
{
    struct Case {
        const char* dmsText; // what the list shows for the value
        std::uint32_t packed;
        double degrees;
    };
    const Case cases[] = {
        {" 00.00.00.000", 0, 0.0},
        {"139.00.30.000", Packed(Seconds(139, 0, 30), 0), 139.0 + 30.0 / 3600.0},
        {"139.00.30.500", Packed(Seconds(139, 0, 30), 125), 139.0 + 30.5 / 3600.0},
        {" 41.57.52.004", Packed(Seconds(41, 57, 52), 1), 41.0 + 57.0 / 60.0 + 52.004 / 3600.0},
        {" 35.41.22.996", Packed(Seconds(35, 41, 22), 249), 35.0 + 41.0 / 60.0 + 22.996 / 3600.0},
        {"100.59.59.996", Packed(Seconds(100, 59, 59), 249), 100.0 + 59.0 / 60.0 + 59.996 / 3600.0},
        // Fraction bytes 250 and 255: four-digit milliseconds, more than a second.
        {"139.00.30.1000", Packed(Seconds(139, 0, 30), 250), 139.0 + 31.0 / 3600.0},
        {"139.00.59.1020", Packed(Seconds(139, 0, 59), 255), 139.0 + 1.0 / 60.0 + 0.02 / 3600.0},
        // 1000 degrees and more: the text runs its hundreds position on past '9'.
        {":00.00.00.000", Packed(Seconds(1000, 0, 0), 0), 1000.0},
        {";05.00.00.000", Packed(Seconds(1105, 0, 0), 0), 1105.0},
        // The largest value: 22 bits of whole seconds and the fraction byte 255.
        {";65.05.03.1020", Packed(Seconds(1165, 5, 3), 255), 4194304.02 / 3600.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dmsText);
        EXPECT_DOUBLE_EQ(PackedSecondsToDegrees(c.packed), c.degrees);
    }
}

TEST(PackedSecondsToDegrees, IsExactToTheMemoryFileFractionStep)
{
    // Every fraction byte F is F / 250 second; the degrees times 900000 (the 1/250-second
    // steps in a degree) must come back as a whole number.
    for (std::uint32_t f = 0; f < 256; ++f) {
        SCOPED_TRACE(f);
        const std::uint32_t whole = Seconds(139, 45, 17);
        const double degrees = PackedSecondsToDegrees(Packed(whole, f));
        EXPECT_NEAR(degrees * 900000.0, whole * 250.0 + f, 1e-6);
    }
}

TEST(DegreesText, RoundsToSevenDecimals)
{
    struct Case {
        double degrees;
        const char* text;
    };
    const Case cases[] = {
        {139.00847222, "139.0084722"},
        {41.96444556, "41.9644456"},
        {35.65858054, "35.6585805"},
        {0.0, "0.0000000"},
        {-0.00000001, "0.0000000"}, // never "-0.0000000"
        {-33.8688, "-33.8688000"},
        {179.99999996, "180.0000000"},
        {1165.0844528, "1165.0844528"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DegreesText(c.degrees), c.text);
    }
}

} // namespace
} // namespace tavrik

#include "cli/gpx/coordinate_degrees.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tavrik {
namespace {

TEST(FineCountToDegrees, DividesByCountsPerDegree)
{
    struct Case {
        std::uint32_t count;
        double degrees;
    };
    const Case cases[] = {
        {0, 0.0},
        {7372800, 1.0},                          // 2048 * 3600
        {0x3D167000, 139.0 + 30.0 / 3600.0},     // 139 deg 00' 30"
        {0x3D167400, 139.0 + 30.5 / 3600.0},     // plus 1024/2048 s
        {1, 1.0 / 7372800.0},                    // the smallest step
        {0xFFFFFFFF, 4294967295.0 / 7372800.0},  // no sign: the top bit is a value bit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_DOUBLE_EQ(FineCountToDegrees(c.count), c.degrees);
    }
}

TEST(DmsTextToDegrees, ReadsDegreesMinutesSecondsAndMilliseconds)
{
    struct Case {
        const char* text;
        double degrees;
    };
    const Case cases[] = {
        {" 00.00.00.000", 0.0},
        {"139.00.30.000", 139.0 + 30.0 / 3600.0},
        {"139.00.30.500", 139.0 + 30.5 / 3600.0},
        {" 41.57.52.004", 41.0 + 57.0 / 60.0 + 52.004 / 3600.0},
        {" 35.41.22.996", 35.0 + 41.0 / 60.0 + 22.996 / 3600.0},
        {"100.59.59.999", 100.0 + 59.0 / 60.0 + 59.999 / 3600.0},
        // Fraction bytes 250 and 255: four-digit milliseconds, more than a second.
        {"139.00.30.1000", 139.0 + 31.0 / 3600.0},
        {"139.00.59.1020", 139.0 + 1.0 / 60.0 + 0.02 / 3600.0},
        // 1000 degrees and more: the hundreds position runs on past '9'.
        {":00.00.00.000", 1000.0},
        {";05.00.00.000", 1105.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> degrees = DmsTextToDegrees(c.text);
        ASSERT_TRUE(degrees.has_value());
        EXPECT_DOUBLE_EQ(*degrees, c.degrees);
    }
}

TEST(DmsTextToDegrees, IsExactToTheMemoryFileFractionStep)
{
    // Every fraction byte F below 250 is F * 4 milliseconds; the degrees times 900000 (the
    // 1/250-second steps in a degree) must come back as a whole number.
    for (int f = 0; f < 250; ++f) {
        char text[16];
        std::snprintf(text, sizeof text, "139.45.17.%03d", f * 4);
        SCOPED_TRACE(text);
        const std::optional<double> degrees = DmsTextToDegrees(text);
        ASSERT_TRUE(degrees.has_value());
        const double steps = ((139.0 * 60 + 45) * 60 + 17) * 250 + f;
        EXPECT_NEAR(*degrees * 900000.0, steps, 1e-6);
    }
}

TEST(DmsTextToDegrees, RefusesTextsOfAnotherShape)
{
    const char* cases[] = {
        "",
        "139.00.30",           // no milliseconds
        "139.00.30.00",        // 12 characters
        "139.00.30.00000",     // 15 characters
        "139-00-30-000",       // other separators
        "x39.00.30.000",       // hundreds position neither digit nor space
        "<39.00.30.000",       // past ';'
        "1 9.00.30.000",       // space inside the degrees
        "139.60.00.000",       // minutes 60
        "139.00.60.000",       // seconds 60
        "139.00.30.0a0",       // letter in the milliseconds
        "-39.00.30.000",       // no sign in this form
    };
    for (const char* text : cases) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        EXPECT_FALSE(DmsTextToDegrees(text).has_value());
    }
}

} // namespace
} // namespace tavrik

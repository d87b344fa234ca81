#include "core/geo/dms_degrees_text.h"

#include <gtest/gtest.h>

namespace tavrik {
namespace {

constexpr double kTokyoTowerLat = 35.0 + 39.0 / 60.0 + 29.1 / 3600.0;
constexpr double kTokyoTowerLon = 139.0 + 44.0 / 60.0 + 43.5 / 3600.0;

struct CoordinateCase {
    const char* text;
    CoordinateAxis axis;
    std::optional<double> degrees;
};

constexpr CoordinateAxis kLat = CoordinateAxis::latitude;
constexpr CoordinateAxis kLon = CoordinateAxis::longitude;

const CoordinateCase kCases[] = {
    // Decimal degrees, as before.
    {"35.6580833", kLat, 35.6580833},
    {" -0.5 ", kLon, -0.5},
    {"1e-3", kLat, 0.001},
    // Degrees, minutes and seconds as people write them.
    {"35°39'29.1\"N", kLat, kTokyoTowerLat},
    {"N35°39'29.1\"", kLat, kTokyoTowerLat},
    {"35度39分29.1秒", kLat, kTokyoTowerLat},
    {"北緯35度39分29.1秒", kLat, kTokyoTowerLat},
    {"北緯 35度 39分 29.1秒", kLat, kTokyoTowerLat},
    {"35:39:29.1", kLat, kTokyoTowerLat},
    {"35 39 29.1 N", kLat, kTokyoTowerLat},
    {"35°39′29.1″N", kLat, kTokyoTowerLat},
    {"35º39'29.1''N", kLat, kTokyoTowerLat},
    {"東経139度44分43.5秒", kLon, kTokyoTowerLon},
    {"139°44'43.5\"E", kLon, kTokyoTowerLon},
    {"e139:44:43.5", kLon, kTokyoTowerLon},
    // The hemisphere or a sign: south and west are negative.
    {"33°52'4\"S", kLat, -(33.0 + 52.0 / 60.0 + 4.0 / 3600.0)},
    {"南緯33度52分4秒", kLat, -(33.0 + 52.0 / 60.0 + 4.0 / 3600.0)},
    {"W0°7'39.4\"", kLon, -(7.0 / 60.0 + 39.4 / 3600.0)},
    {"西経0度7分39.4秒", kLon, -(7.0 / 60.0 + 39.4 / 3600.0)},
    {"-35:30", kLat, -35.5},
    // Fewer parts; decimals on the last.
    {"35°39.485'N", kLat, 35.0 + 39.485 / 60.0},
    {"35度", kLat, 35.0},
    {"35.5N", kLat, 35.5},
    {"N 35.5", kLat, 35.5},
    // Refused.
    {"35°39'29.1\"E", kLat, std::nullopt},  // the other axis
    {"北緯139度44分", kLon, std::nullopt},  // the other axis
    {"-35°30'S", kLat, std::nullopt},       // a sign and a hemisphere
    {"N35°30'S", kLat, std::nullopt},       // two hemispheres
    {"35°60'", kLat, std::nullopt},         // minutes below 60
    {"35°30'60\"", kLat, std::nullopt},     // seconds below 60
    {"35.5°30'", kLat, std::nullopt},       // decimals only on the last part
    {"35'30°", kLat, std::nullopt},         // marks out of order
    {"35:30:10:5", kLat, std::nullopt},     // four parts
    {"35°30'x", kLat, std::nullopt},
    {"", kLat, std::nullopt},
    {"N", kLat, std::nullopt},
    {"35..5", kLat, std::nullopt},
    {"inf", kLat, std::nullopt},
};

TEST(ParseCoordinateText, ReadsDecimalDegreesAndDegreesMinutesSecondsAsPeopleWriteThem)
{
    for (const CoordinateCase& c : kCases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> degrees = ParseCoordinateText(c.text, c.axis);
        ASSERT_EQ(degrees.has_value(), c.degrees.has_value());
        if (degrees) {
            EXPECT_NEAR(*degrees, *c.degrees, 1e-12);
        }
    }
}

} // namespace
} // namespace tavrik

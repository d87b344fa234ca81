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

// A place as --near and the window take it: the latitude, a comma, the longitude, each in any
// spelling a coordinate has above, the degrees as written (the caller tells the globe's range).
TEST(ParsePositionText, ReadsTheLatitudeAndTheLongitudeOnEitherSideOfOneComma)
{
    constexpr double kTokyoTowerLon2 = 139.0 + 44.0 / 60.0 + 28.8 / 3600.0;
    const struct {
        const char* text;
        std::optional<LatLon> place;
    } cases[] = {
        {"35.6581,139.7414", LatLon{35.6581, 139.7414}},
        {" 35.6581 , 139.7414 ", LatLon{35.6581, 139.7414}},
        {"-33.8688,151.2093", LatLon{-33.8688, 151.2093}},
        {"0,180", LatLon{0.0, 180.0}},
        {"0,0", LatLon{0.0, 0.0}},
        {"35°39'29.1\"N,139°44'28.8\"E", LatLon{kTokyoTowerLat, kTokyoTowerLon2}},
        {"北緯35度39分29.1秒,東経139度44分28.8秒", LatLon{kTokyoTowerLat, kTokyoTowerLon2}},
        {"北緯35度39分29.1秒、東経139度44分28.8秒", LatLon{kTokyoTowerLat, kTokyoTowerLon2}},
        {"35:39:29.1，139:44:28.8", LatLon{kTokyoTowerLat, kTokyoTowerLon2}},
        {"95,139", LatLon{95.0, 139.0}},     // off the globe, for the caller to refuse
        {"35,-190", LatLon{35.0, -190.0}},
        {"35.6581 139.7414", std::nullopt},  // no comma
        {"35.6581,139.7414,10", std::nullopt},
        {"35.6581,", std::nullopt},
        {",139.7414", std::nullopt},
        {"35,6581,139,7414", std::nullopt},  // decimal commas
        {"139°44'28.8\"E,35°39'29.1\"N", std::nullopt}, // the longitude first
        {"東京駅", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<LatLon> place = ParsePositionText(c.text);
        ASSERT_EQ(place.has_value(), c.place.has_value());
        if (place) {
            EXPECT_NEAR(place->lat, c.place->lat, 1e-12);
            EXPECT_NEAR(place->lon, c.place->lon, 1e-12);
        }
    }
}

} // namespace
} // namespace tavrik

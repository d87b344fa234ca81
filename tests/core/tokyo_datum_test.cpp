#include "core/geo/tokyo_datum.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/cs2cs_shift.h"

namespace tavrik {
namespace {

using testing::GeoPosition;
using testing::LongitudeDifference;

// Both sides are exact to far less than this; a bound much tighter than the 1e-6 degree a map
// needs also catches an inverse that stopped iterating too early.
constexpr double kToleranceDegrees = 1e-9;

struct Place {
    const char* name;
    double lat;
    double lon;
};

// Tokyo datum positions from the far north to the far south-east of Japan, then a few places
// elsewhere that take the formulas to the equator, the southern hemisphere, the date line and
// the pole.
const std::vector<Place> kPlaces = {
    {"Wakkanai", 45.4156, 141.6731},       {"Nemuro", 43.3301, 145.5828},
    {"Sapporo", 43.0642, 141.3469},        {"Aomori", 40.8246, 140.7406},
    {"Sendai", 38.2682, 140.8694},         {"Niigata", 37.9161, 139.0364},
    {"Tokyo", 35.6895, 139.6917},          {"Hachijojima", 33.1097, 139.7917},
    {"Kanazawa", 36.5613, 136.6562},       {"Nagoya", 35.1815, 136.9066},
    {"Osaka", 34.6937, 135.5023},          {"Hiroshima", 34.3853, 132.4553},
    {"Kochi", 33.5597, 133.5311},          {"Fukuoka", 33.5904, 130.4017},
    {"Kagoshima", 31.5966, 130.5571},      {"Naha", 26.2124, 127.6809},
    {"Ishigaki", 24.3448, 124.1572},       {"Chichijima", 27.0944, 142.1917},
    {"Minamitorishima", 24.2867, 153.9806}, {"Okinotorishima", 20.4253, 136.0797},
    {"Origin", 0.0, 0.0},                  {"Sydney", -33.8688, 151.2093},
    {"East of the date line", 10.0, -179.9999}, {"West of the date line", -10.0, 179.9999},
    {"North pole", 90.0, 0.0},             {"Near the south pole", -89.9999, -45.0},
};

TEST(TokyoToWgs84, AgreesWithProjAcrossJapanAndBeyond)
{
    std::vector<GeoPosition> positions;
    for (const Place& p : kPlaces) {
        positions.push_back({p.lat, p.lon});
    }
    const testing::Cs2csRun proj = testing::ShiftTokyoToWgs84WithCs2cs(positions);
    ASSERT_TRUE(proj.failure.empty()) << proj.failure;

    double worstLat = 0.0;
    double worstLon = 0.0;
    for (std::size_t i = 0; i < kPlaces.size(); ++i) {
        const Place& place = kPlaces[i];
        SCOPED_TRACE(place.name);
        const LatLon ours = TokyoToWgs84({place.lat, place.lon});
        const GeoPosition theirs = proj.results[i];
        const double dLat = std::fabs(ours.lat - theirs.lat);
        EXPECT_LE(dLat, kToleranceDegrees) << ours.lat << " vs " << theirs.lat;
        // At the pole every longitude names the same point.
        if (std::fabs(place.lat) < 90.0) {
            const double dLon = LongitudeDifference(ours.lon, theirs.lon);
            EXPECT_LE(dLon, kToleranceDegrees) << ours.lon << " vs " << theirs.lon;
            worstLon = std::max(worstLon, dLon);
        }
        worstLat = std::max(worstLat, dLat);
    }
    std::cout << "largest difference from cs2cs: latitude " << worstLat << " degree, longitude "
              << worstLon << " degree\n";
    RecordProperty("worst_lat_difference", std::to_string(worstLat));
    RecordProperty("worst_lon_difference", std::to_string(worstLon));
}

TEST(TokyoToWgs84, ReturnsPositionsOffTheGlobeUnchanged)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const LatLon cases[] = {
        {90.5, 139.0}, {-91.0, 139.0}, {35.0, 180.5}, {35.0, -200.0}, {139.7, 35.7}, {nan, 139.0},
    };
    for (const LatLon& in : cases) {
        SCOPED_TRACE(std::to_string(in.lat) + ", " + std::to_string(in.lon));
        const LatLon out = TokyoToWgs84(in);
        if (std::isnan(in.lat)) {
            EXPECT_TRUE(std::isnan(out.lat));
        } else {
            EXPECT_EQ(out.lat, in.lat);
        }
        EXPECT_EQ(out.lon, in.lon);
    }
}

} // namespace
} // namespace tavrik

// Distances from a place, which order the points nearest first, against PROJ's geod on the same
// sphere: short and long, on the equator and the poles, across 0 and 180 degrees of longitude.
#include "core/geo/great_circle.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/geod_distance.h"

namespace tavrik {
namespace {

using testing::GeoPosition;

TEST(GreatCircleMetres, AgreesWithGeodOnTheSameSphere)
{
    const struct {
        const char* what;
        GeoPosition a;
        GeoPosition b;
    } pairs[] = {
        {"Tokyo station to Osaka station", {35.681236, 139.767125}, {34.702485, 135.495951}},
        {"Tokyo station to Tokyo Tower", {35.681236, 139.767125}, {35.658581, 139.745433}},
        {"a metre apart", {35.681236, 139.767125}, {35.681245, 139.767125}},
        {"the same place", {35.0, 139.0}, {35.0, 139.0}},
        {"Wakkanai to Ishigaki", {45.4156, 141.6731}, {24.3448, 124.1572}},
        {"along the equator from 0 degrees", {0.0, 0.0}, {0.0, 90.0}},
        {"half the equator, 0 to 180 degrees", {0.0, 0.0}, {0.0, 180.0}},
        {"nearly antipodal", {35.0, 139.0}, {-34.9999, -41.0}},
        {"across the date line", {0.0, 179.9999}, {0.0, -179.9999}},
        {"180 and -180 degrees are one meridian", {10.0, 180.0}, {10.0, -180.0}},
        {"pole to pole", {90.0, 0.0}, {-90.0, 0.0}},
        {"at the north pole, longitudes apart", {90.0, 0.0}, {89.9999, 123.0}},
        {"from the south-west", {-33.8688, 151.2093}, {51.5074, -0.1278}},
    };
    std::vector<std::pair<GeoPosition, GeoPosition>> positions;
    for (const auto& p : pairs) positions.emplace_back(p.a, p.b);
    const testing::GeodRun geod = testing::DistancesWithGeod(positions, kEarthMeanRadiusMetres);
    ASSERT_TRUE(geod.failure.empty()) << geod.failure;
    for (std::size_t k = 0; k < std::size(pairs); ++k) {
        SCOPED_TRACE(pairs[k].what);
        const LatLon a{pairs[k].a.lat, pairs[k].a.lon};
        const LatLon b{pairs[k].b.lat, pairs[k].b.lon};
        const double metres = GreatCircleMetres(a, b);
        // A millimetre, or a few parts in a hundred million (the haversine loses some precision
        // near the antipodes).
        EXPECT_NEAR(metres, geod.metres[k], std::max(1e-3, 3e-8 * geod.metres[k]));
        EXPECT_EQ(metres, GreatCircleMetres(b, a));
        EXPECT_EQ(metres, CDistanceFrom(a).Metres(b));
    }
}

} // namespace
} // namespace tavrik

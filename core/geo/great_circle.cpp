/*
 * Measures distances on a sphere by the haversine formula, computing the starting place's latitude
 * terms once so that many distances from it cost less.
 */
#include "core/geo/great_circle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrik {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

} // namespace

// Members are initialised in the order they are declared, so latRadians must stay declared before
// cosLat, which is computed from it.
CDistanceFrom::CDistanceFrom(const LatLon& place)
    : place(place), latRadians(place.lat * kRadiansPerDegree), cosLat(std::cos(latRadians))
{
}

double CDistanceFrom::Metres(const LatLon& to) const
{
    const double lat = to.lat * kRadiansPerDegree;
    const double sinHalfLat = std::sin((lat - latRadians) / 2.0);
    // Squaring this sine makes a full turn harmless: from 179 to -179 degrees the half difference
    // is -179, whose squared sine equals that of 1 degree.
    const double sinHalfLon = std::sin((to.lon - place.lon) * kRadiansPerDegree / 2.0);
    const double h = sinHalfLat * sinHalfLat + cosLat * std::cos(lat) * sinHalfLon * sinHalfLon;
    // Rounding can carry h of nearly antipodal points just past 1.
    return 2.0 * kEarthMeanRadiusMetres * std::asin(std::sqrt(std::min(h, 1.0)));
}

double GreatCircleMetres(const LatLon& a, const LatLon& b) { return CDistanceFrom(a).Metres(b); }

} // namespace tavrik

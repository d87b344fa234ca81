#pragma once

#include "core/geo/lat_lon.h"

namespace tavrik {

// The earth as a sphere of its mean radius (IUGG), in metres. Distances between points are
// measured on it, within 0.6 % of the WGS 84 ellipsoid's (a meridian at the equator is the
// farthest off), so that points farther apart than that in distance are ordered as on the
// ellipsoid, at a fraction of the cost of a geodesic on it.
inline constexpr double kEarthMeanRadiusMetres = 6371008.8;

// Great-circle distances from one place, in metres on that sphere (the haversine formula,
// which keeps its precision for points a few metres apart). Any longitudes work, 0 and 180
// degrees included; the antipodes are half the circumference apart.
class CDistanceFrom {
public:
    explicit CDistanceFrom(const LatLon& place);
    double Metres(const LatLon& to) const;

private:
    LatLon place;
    double latRadians;
    double cosLat;
};

// The same between any two positions: GreatCircleMetres(a, b) == CDistanceFrom(a).Metres(b).
double GreatCircleMetres(const LatLon& a, const LatLon& b);

} // namespace tavrik

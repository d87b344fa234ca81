#pragma once

#include <cmath>

namespace tavrik {

// A geodetic position in decimal degrees: north and east positive.
struct LatLon {
    double lat = 0.0;
    double lon = 0.0;
};

// The globe's bounds in degrees, both ends included.
inline constexpr double kMaxLatitude = 90.0;
inline constexpr double kMaxLongitude = 180.0;

// True for a latitude within ±90 degrees; false for NaN.
inline bool IsLatitudeOnGlobe(double lat) { return std::fabs(lat) <= kMaxLatitude; }

// True for a longitude within ±180 degrees; false for NaN.
inline bool IsLongitudeOnGlobe(double lon) { return std::fabs(lon) <= kMaxLongitude; }

// True for a position on the globe, as every map format and the datum shift take it.
inline bool IsOnGlobe(const LatLon& p) { return IsLatitudeOnGlobe(p.lat) && IsLongitudeOnGlobe(p.lon); }

} // namespace tavrik

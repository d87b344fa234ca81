#include "core/geo/tokyo_datum.h"

#include <cmath>
#include <numbers>

namespace tavrik {

namespace {

struct Ellipsoid {
    double a;            // semi-major axis, metres
    double inverseFlattening;
};

constexpr Ellipsoid kBessel1841{6377397.155, 299.1528128};
constexpr Ellipsoid kWgs84{6378137.0, 298.257223563};

// Geocentric translation from the Tokyo datum to WGS 84, metres.
constexpr double kShiftX = -146.414;
constexpr double kShiftY = 507.337;
constexpr double kShiftZ = 680.507;

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The inverse iteration stops once the latitude moves by less than this (radians, about
// 6e-14 degree); it converges by a factor of about e^2 = 0.0067 per step.
constexpr double kLatitudeTolerance = 1e-15;
constexpr int kMaxIterations = 20;

double SquaredEccentricity(const Ellipsoid& e)
{
    const double f = 1.0 / e.inverseFlattening;
    return f * (2.0 - f);
}

struct Geocentric {
    double x;
    double y;
    double z;
};

Geocentric ToGeocentric(const Ellipsoid& e, double latRad, double lonRad)
{
    const double e2 = SquaredEccentricity(e);
    const double sinLat = std::sin(latRad);
    const double n = e.a / std::sqrt(1.0 - e2 * sinLat * sinLat); // prime vertical radius
    return {n * std::cos(latRad) * std::cos(lonRad), n * std::cos(latRad) * std::sin(lonRad),
            n * (1.0 - e2) * sinLat};
}

// Latitude by fixed-point iteration of tan(lat) = (z + e^2 N(lat) sin(lat)) / p, which stays
// well-behaved at the poles (p = 0) as well as at the equator. It starts from Bowring's
// formula, already right to far below a millimetre near the surface, so that one or two steps
// settle it.
LatLon ToGeodetic(const Ellipsoid& e, const Geocentric& g)
{
    const double e2 = SquaredEccentricity(e);
    const double p = std::hypot(g.x, g.y);
    const double b = e.a * (1.0 - 1.0 / e.inverseFlattening);
    const double secondE2 = (e.a * e.a - b * b) / (b * b);
    const double theta = std::atan2(g.z * e.a, p * b);
    const double sinTheta = std::sin(theta);
    const double cosTheta = std::cos(theta);
    double lat = std::atan2(g.z + secondE2 * b * sinTheta * sinTheta * sinTheta,
                            p - e2 * e.a * cosTheta * cosTheta * cosTheta);
    for (int i = 0; i < kMaxIterations; ++i) {
        const double sinLat = std::sin(lat);
        const double n = e.a / std::sqrt(1.0 - e2 * sinLat * sinLat);
        const double next = std::atan2(g.z + e2 * n * sinLat, p);
        const bool settled = std::fabs(next - lat) < kLatitudeTolerance;
        lat = next;
        if (settled) {
            break;
        }
    }
    return {lat / kRadiansPerDegree, std::atan2(g.y, g.x) / kRadiansPerDegree};
}

} // namespace

LatLon TokyoToWgs84(LatLon tokyo)
{
    if (!IsOnGlobe(tokyo)) {
        return tokyo;
    }
    Geocentric g = ToGeocentric(kBessel1841, tokyo.lat * kRadiansPerDegree,
                                tokyo.lon * kRadiansPerDegree);
    g.x += kShiftX;
    g.y += kShiftY;
    g.z += kShiftZ;
    return ToGeodetic(kWgs84, g);
}

LatLon Wgs84ToTokyo(LatLon wgs84)
{
    if (!IsOnGlobe(wgs84)) {
        return wgs84;
    }
    Geocentric g = ToGeocentric(kWgs84, wgs84.lat * kRadiansPerDegree, wgs84.lon * kRadiansPerDegree);
    g.x -= kShiftX;
    g.y -= kShiftY;
    g.z -= kShiftZ;
    return ToGeodetic(kBessel1841, g);
}

} // namespace tavrik

#pragma once

#include <string>
#include <vector>

namespace tavrik::testing {

// Decimal degrees, north and east positive.
struct GeoPosition {
    double lat = 0.0;
    double lon = 0.0;
};

// How far apart two longitudes are, in degrees (0 to 180): -180 and +180 are the same meridian,
// which either side may give.
double LongitudeDifference(double a, double b);

struct Cs2csRun {
    std::vector<GeoPosition> results; // one per position given, in order
    std::string failure;              // empty when cs2cs ran and gave one result per position
};

// Tokyo datum positions moved to WGS 84 by PROJ's cs2cs, an implementation of its own of the
// three-parameter shift from Bessel 1841 (-146.414, +507.337, +680.507 m).
Cs2csRun ShiftTokyoToWgs84WithCs2cs(const std::vector<GeoPosition>& tokyo);

// WGS 84 positions moved to the Tokyo datum by cs2cs: the same shift reversed.
Cs2csRun ShiftWgs84ToTokyoWithCs2cs(const std::vector<GeoPosition>& wgs84);

} // namespace tavrik::testing

#include "core/formats/point_keeping.h"

#include "core/geo/coordinate_degrees.h"
#include "core/geo/datum_shift.h"
#include "core/formats/pnt/pnt_writer.h"

namespace tavrik {

namespace {

// The shift between the Tokyo datum and WGS 84 moves a point by under 2 km anywhere (the
// translation of 861 m and the change of ellipsoid of 740 m on the axis): under 0.02 degrees of
// latitude, and under 0.08 degrees of longitude up to 75 degrees north. A position this far
// inside the range stays inside after the shift.
constexpr double kSureLatitudeMin = 0.05;
constexpr double kSureLatitudeMax = 75.0;
constexpr double kSureLongitudeMin = 0.1;
constexpr double kSureLongitudeMax = 179.9;

} // namespace

bool FitsDeviceRange(const Point& point, Datum from, Datum device)
{
    const bool moves = (from == Datum::tokyo || from == Datum::wgs84) && device != Datum::unknown && from != device;
    if (!moves) return FitsPointRecord(point);
    const double lat = point.latitude / kFineCountsPerDegree;
    const double lon = point.longitude / kFineCountsPerDegree;
    if (lat >= kSureLatitudeMin && lat <= kSureLatitudeMax && lon >= kSureLongitudeMin && lon <= kSureLongitudeMax)
        return true;
    const LatLon moved = PositionIn(point, from, device);
    Point shifted;
    shifted.latitude = moved.lat * kFineCountsPerDegree;
    shifted.longitude = moved.lon * kFineCountsPerDegree;
    return FitsPointRecord(shifted);
}

bool CPointKeeper::Keeps(const Point& point)
{
    constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
    if (keeping.limit == kAll && keeping.outsideLimit == kAll) return true;
    if (FitsDeviceRange(point, list.datum, keeping.device)) {
        if (kept == keeping.limit) return ++list.unkeptPoints, false;
        return ++kept, true;
    }
    if (keptOutside == keeping.outsideLimit) return ++list.unkeptOutside, false;
    return ++keptOutside, true;
}

} // namespace tavrik

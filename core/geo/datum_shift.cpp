/*
 * Moves stored positions between the Tokyo datum and WGS 84 by turning counts of 1/2048 arc-second
 * into degrees, shifting those and turning them back. Both in-place shifts first ask Moves whether
 * anything changes, so an unmoved point is not rounded through degrees.
 */
#include "core/geo/datum_shift.h"

#include "core/geo/coordinate_degrees.h"

namespace tavrik {

LatLon PositionIn(const Point& point, Datum from, Datum target)
{
    const LatLon stored{point.latitude / kFineCountsPerDegree, point.longitude / kFineCountsPerDegree};
    if (from == Datum::tokyo && target == Datum::wgs84) return TokyoToWgs84(stored);
    if (from == Datum::wgs84 && target == Datum::tokyo) return Wgs84ToTokyo(stored);
    return stored;
}

LatLon Wgs84PositionOf(const Point& point, Datum listDatum, Datum device)
{
    return PositionIn(point, listDatum == Datum::unknown ? device : listDatum, Datum::wgs84);
}

namespace {

bool Moves(Datum from, Datum target)
{
    return (from == Datum::tokyo || from == Datum::wgs84) && target != Datum::unknown && from != target;
}

void Move(Point& p, Datum from, Datum target)
{
    const LatLon moved = PositionIn(p, from, target);
    p.latitude = moved.lat * kFineCountsPerDegree;
    p.longitude = moved.lon * kFineCountsPerDegree;
    // The texts still spell the old position, and a conversion to a point record would take its
    // coordinates from them.
    p.longitudeDms.reset();
    p.latitudeDms.reset();
}

} // namespace

void ShiftPointToDatum(Point& point, Datum from, Datum target)
{
    if (Moves(from, target)) Move(point, from, target);
}

void ShiftToDatum(PointList& list, Datum target)
{
    if (Moves(list.datum, target))
        for (Point& p : list.points) Move(p, list.datum, target);
    // Set after the loop, which reads the old datum for each point. A list of unknown datum takes
    // the mark with its coordinates unchanged.
    if (target != Datum::unknown) list.datum = target;
}

} // namespace tavrik

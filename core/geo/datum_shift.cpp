/*
 * Moves positions between the Tokyo datum and WGS 84, going from fine counts to degrees for the
 * shift and back to counts afterwards, unrounded.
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

void ShiftToDatum(PointList& list, Datum target)
{
    const bool moves = (list.datum == Datum::tokyo || list.datum == Datum::wgs84) && target != Datum::unknown &&
                       list.datum != target;
    if (moves) {
        for (Point& p : list.points) {
            // Reads list.datum as the source for every point, so the list may be relabelled only
            // after the loop.
            const LatLon moved = PositionIn(p, list.datum, target);
            p.latitude = moved.lat * kFineCountsPerDegree;
            p.longitude = moved.lon * kFineCountsPerDegree;
            // The DMS texts describe the position before the move.
            p.longitudeDms.reset();
            p.latitudeDms.reset();
        }
    }
    // A list of unknown datum takes the target's label here although no point moved.
    if (target != Datum::unknown) list.datum = target;
}

} // namespace tavrik

#pragma once

#include "core/geo/tokyo_datum.h"
#include "core/points/point.h"

namespace tavrik {

// A point's position in decimal degrees, moved from the list's datum to `target`. A list of an
// unknown datum, or of the target's, is taken as it is.
LatLon PositionIn(const Point& point, Datum from, Datum target);

// A point's position in WGS 84 degrees, from which distances to a place and between points are
// measured whatever the device's datum: the points of a list of an unknown datum (a point data
// or memory point file) are in the device's.
LatLon Wgs84PositionOf(const Point& point, Datum listDatum, Datum device);

// Moves a point from `from` to `target` (see PositionIn). A point of a memory point file keeps
// its DMS texts only when it does not move.
void ShiftPointToDatum(Point& point, Datum from, Datum target);

// Moves every point of the list to `target` (see PositionIn) and marks the list so. Points of
// a memory point file keep their DMS texts only when nothing moved.
void ShiftToDatum(PointList& list, Datum target);

} // namespace tavrik

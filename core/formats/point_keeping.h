#pragma once

#include <cstddef>
#include <limits>

#include "core/points/point.h"

namespace tavrik {

// How many of a file's points a map reader keeps. A conversion into a point data file needs
// only the first that fit, the number of all the others, and the first few of those the device
// cannot hold (to name them), so that a file of millions of points costs no more memory than its
// bytes. A reader reads each point's position first and asks CPointKeeper whether to read the
// rest of it.
struct PointKeeping {
    std::size_t limit = std::numeric_limits<std::size_t>::max(); // of the points the device holds
    std::size_t outsideLimit = std::numeric_limits<std::size_t>::max(); // of the points it cannot hold
    Datum device = Datum::unknown; // the datum in which the device's range is tested
};

// True when a point record holds the position once it is moved from `from` to `device`, as
// FitsPointRecord tests it after ShiftToDatum. Positions well inside the range are told by their
// degrees alone, without the datum shift.
bool FitsDeviceRange(const Point& point, Datum from, Datum device);

// What a reader does with the points of a file under a PointKeeping, in document order.
class CPointKeeper {
public:
    CPointKeeper(const PointKeeping& keeping, PointList& list) : keeping(keeping), list(list) {}

    // Of a point read as far as its position: true when it is to be read whole and kept; else
    // it has been counted in the list's unkeptPoints or unkeptOutside.
    bool Keeps(const Point& point);

private:
    PointKeeping keeping;
    PointList& list;
    std::size_t kept = 0;
    std::size_t keptOutside = 0;
};

} // namespace tavrik

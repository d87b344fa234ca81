#pragma once

#include <string>
#include <utility>

#include "core/formats/gpx/gpx_document.h"

namespace tavrik::testing {

// A waypoint with only its position and name; the tests add the optional fields they need.
inline GpxWaypoint Waypoint(double lat, double lon, std::string name)
{
    GpxWaypoint w;
    w.lat = lat;
    w.lon = lon;
    w.name = std::move(name);
    return w;
}

} // namespace tavrik::testing

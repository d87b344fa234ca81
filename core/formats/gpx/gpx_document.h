#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/points/point_time.h"

namespace tavrik {

// A point record's date and time: local time of the zone whose offset goes with it.
using GpxTime = PointTime;

// One point to write as a <wpt>. Texts are UTF-8.
struct GpxWaypoint {
    double lat = 0.0; // decimal degrees, WGS 84, north positive
    double lon = 0.0; // decimal degrees, WGS 84, east positive
    std::string name;                // written when empty too (<name></name>), so that it is read back so
    std::optional<GpxTime> time;     // left out when absent or not a real date and time
    int timeOffset = 0;              // of the time's zone, minutes east of UTC
    std::optional<std::string> desc; // written when present
    std::optional<std::string> sym;  // written when present
};

struct GpxDocument {
    std::string text;                 // the complete GPX 1.1 document, UTF-8
    std::vector<std::size_t> skipped; // indexes of the points left out, ascending
};

// Builds a GPX 1.1 document ("creator" Tavrik) with one <wpt> per point, in the given order.
//
// - lat and lon are written with 9 decimals (see MapDegreesText). A point whose latitude lies outside -90..90 or
//   whose longitude lies outside -180..180 (or that is not a finite number) is not written;
//   its index is listed in `skipped` for the caller to report. A longitude that rounds to
//   +180 is written as -180, the same meridian, since GPX longitudes stop short of +180.
// - Child elements follow the GPX 1.1 order: time, name, desc, sym. The time carries its
//   zone's offset ("2006-02-10T12:34:56+09:00"), so that readers place it right.
// - Texts are escaped (& < > " '). Bytes that are not valid UTF-8, and characters that XML 1.0
//   does not allow (control characters other than tab, line feed and carriage return,
//   U+FFFE, U+FFFF), are written as U+FFFD; a carriage return is written as a character
//   reference so that readers keep it.
GpxDocument BuildGpxDocument(std::span<const GpxWaypoint> points);

} // namespace tavrik

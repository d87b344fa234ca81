#pragma once

namespace tavrik {

// Every format points are read from or written in; each has its row in FormatTable()
// (core/formats/format_table.h).
enum class PointFormat { mem, pnt, gpx, kml, csv, tsv, geojson, overpass, osm };

} // namespace tavrik

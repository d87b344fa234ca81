#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/point_reader.h"
#include "core/points/point_time.h"

namespace tavrik {

// GeoJSON (RFC 7946): the Point and MultiPoint geometries of a FeatureCollection, of a single
// Feature or of a bare geometry, also inside a GeometryCollection; coordinates [lon, lat, ...]
// in degrees of WGS 84. Per feature, from its properties: the name (the first of kNameFields
// that is there and not empty, else location.name as Google Takeout's saved places have it; or
// the property PointReadOptions::nameField names exactly, "a.b" for b inside the object a;
// without one, the file's name and the point's number, see UnnamedPointName, but for the
// empty "name" the writer writes for a point without a name),
// icon, voice and time as the CSV reader takes those columns (strings or numbers). Lines and
// polygons are counted in the list and passed over; features without a location (geometry
// null, or Takeout's [0,0] with a "Comment") are passed over with one warning. Nesting deeper
// than 128 arrays and objects is refused, so no document can exhaust the stack.
class CGeoJsonReader final : public IPointReader {
public:
    explicit CGeoJsonReader(const ITimeZone& zone, PointReadOptions options = {}) : zone(zone), options(std::move(options)) {}
    std::optional<ReadFailure> Read(std::string_view bytes, PointList& list) override;

private:
    const ITimeZone& zone;
    PointReadOptions options;
};

// The keys of the properties of the document's features, in the order they first come, each
// once; a property that is an object gives the keys inside it as "a.b" (location.name), to any
// depth: the fields PointReadOptions::nameField may name. Keys whose values are arrays, and
// anything inside arrays, are not listed.
// Nothing when the bytes are not JSON or nest deeper than the reader takes.
std::optional<std::vector<std::string>> GeoJsonPropertyKeys(std::string_view bytes);

// A cheap test of content, for files named .json: true when the bytes are a JSON object (after
// a byte-order mark and blanks) with a "type" member naming a GeoJSON object type.
bool LooksLikeGeoJson(std::string_view bytes);

} // namespace tavrik

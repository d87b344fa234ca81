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
// the property PointReadOptions::nameField names exactly, "a.b" for b inside the object a,
// which a file none of whose features has is refused; without one, the file's name and the
// point's number, see UnnamedPointName, but for the empty "name" the writer writes for a point
// without a name; a property that is an object or an array is none), icon, voice and time as the CSV reader takes those columns (strings or
// numbers). LineString and MultiLineString are lines: each line (each part of a
// MultiLineString) is counted, and with `linePoints` its positions are read as points after
// the others, numbered along it (along all the parts of a MultiLineString, one line), the line
// named after its feature. Polygons are counted, and
// told in a warning when the file has points. Features without a location (geometry null, or
// Takeout's [0,0] with a "Comment") are passed over with one warning.
//
// The document is read as it stands in the bytes and never built: each point's position is
// read first and CPointKeeper asked whether to keep it, and only the properties of a feature
// with a point kept are read, once for all its points. Nesting deeper than kMaxJsonDepth is
// refused. A member that says what a feature or geometry is (type, properties, geometry,
// coordinates, geometries, features) given twice in one object is refused, as its meaning
// would be a guess.
class CGeoJsonReader final : public IPointReader {
public:
    explicit CGeoJsonReader(const ITimeZone& zone, PointReadOptions options = {}, bool linePoints = false)
        : zone(zone), options(std::move(options)), linePoints(linePoints)
    {
    }
    std::optional<ReadFailure> Read(std::string_view bytes, PointList& list) override;

private:
    const ITimeZone& zone;
    PointReadOptions options;
    bool linePoints;
};

// The keys of the properties of the document's features, in the order they first come, each
// once; a property that is an object gives the keys inside it as "a.b" (location.name), to any
// depth: the fields PointReadOptions::nameField may name. Keys whose values are arrays, and
// anything inside arrays, are not listed; nor are keys after the first kMaxListedKeys.
// Nothing when the bytes are not JSON or nest deeper than the reader takes.
std::optional<std::vector<std::string>> GeoJsonPropertyKeys(std::string_view bytes);

// The test of content for files named .json: true when the bytes are a JSON object (after a
// byte-order mark and blanks) whose own "type" member names a GeoJSON object type. What comes
// before that member is passed, so a collection whose type comes after its features costs a
// pass over them.
bool LooksLikeGeoJson(std::string_view bytes);

} // namespace tavrik

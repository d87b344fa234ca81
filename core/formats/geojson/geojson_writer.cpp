/*
 * Appends the document straight to the result's bytes in one pass over the points, bringing each
 * position to WGS 84 first, so that the globe check and the output use the same converted
 * position.
 */
#include "core/formats/geojson/geojson_writer.h"

#include "core/formats/map_point.h"
#include "core/geo/coordinate_degrees.h"
#include "core/geo/lat_lon.h"
#include "core/geo/datum_shift.h"
#include "core/text/text_escape.h"
#include "core/points/voice_text.h"

namespace tavrik {

WriteResult CGeoJsonWriter::Write(const PointList& list)
{
    WriteResult result;
    std::string& out = result.bytes;
    out += "{\n  \"type\": \"FeatureCollection\",\n  \"features\": [";
    bool first = true;
    for (const Point& p : list.points) {
        const LatLon position = PositionIn(p, list.datum, Datum::wgs84);
        if (!IsOnGlobe(position)) {
            result.errors.push_back(LeftOutMessage(p, position));
            continue;
        }
        // The separator goes before a feature and hangs on `first`, not on the index, so points
        // left out at the start leave no stray comma.
        out += first ? "\n" : ",\n";
        first = false;
        out += "    {\"type\": \"Feature\", \"properties\": {\"name\": " + JsonString(p.name);
        if (p.icon) out += ", \"icon\": " + std::to_string(*p.icon);
        if (p.voiceCode) out += ", \"voice\": " + JsonString(VoiceText(*p.voiceCode));
        if (const auto time = MapTimeText(p, zone)) out += ", \"time\": " + JsonString(*time);
        out += "}, \"geometry\": {\"type\": \"Point\", \"coordinates\": [" + MapDegreesText(position.lon) + ", " +
               MapDegreesText(position.lat) + "]}}";
    }
    // When no feature was written, `first` still holds and the array closes at once as [].
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    return result;
}

} // namespace tavrik

/*
 * Translates each point into a GpxWaypoint with a WGS 84 position, lets BuildGpxDocument write
 * them all, then turns the indexes it skipped into error messages.
 */
#include "core/formats/gpx/gpx_writer.h"

#include "core/formats/gpx/gpx_document.h"
#include "core/formats/map_point.h"
#include "core/geo/datum_shift.h"
#include "core/points/point_fields.h"
#include "core/points/voice_text.h"

namespace tavrik {

WriteResult CGpxWriter::Write(const PointList& list)
{
    WriteResult result;
    std::vector<GpxWaypoint> waypoints;
    for (const Point& p : list.points) {
        const LatLon position = PositionIn(p, list.datum, Datum::wgs84);
        GpxWaypoint w;
        w.lat = position.lat;
        w.lon = position.lon;
        w.name = p.name;
        // The zone is asked for its offset only at a real date and time.
        if (p.time && IsRealTime(*p.time)) {
            w.time = *p.time;
            w.timeOffset = zone.OffsetAtLocal(*p.time);
        }
        if (p.voiceCode) w.desc = VoiceText(*p.voiceCode);
        if (p.icon) w.sym = IconSymbolText(*p.icon);
        // One waypoint is pushed for each point, even one off the globe, so an index in `skipped`
        // fits both `waypoints` and list.points below.
        waypoints.push_back(std::move(w));
    }
    GpxDocument document = BuildGpxDocument(waypoints);
    for (const std::size_t k : document.skipped)
        result.errors.push_back(LeftOutMessage(list.points[k], {waypoints[k].lat, waypoints[k].lon}));
    result.bytes = std::move(document.text);
    return result;
}

} // namespace tavrik

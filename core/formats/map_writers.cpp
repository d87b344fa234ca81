/*
 * Turns a point list into GPX, KML or CSV bytes, with positions shifted to WGS 84 first. KML and
 * CSV check each position themselves and append text as they go. GPX collects waypoints and lets
 * BuildGpxDocument report the ones it skipped. In all three a point left out adds an error while
 * the rest is still written. The writers keep a reference to the time zone, which must outlive
 * them.
 */
#include "core/formats/map_writers.h"

#include <cmath>

#include "core/formats/gpx_document.h"
#include "core/formats/map_point.h"
#include "core/formats/xml_text.h"
#include "core/geo/coordinate_degrees.h"
#include "core/geo/datum_shift.h"
#include "core/points/point_fields.h"
#include "core/voice_text.h"

namespace tavrik {

namespace {

// A longitude that rounds to +180 is written as -180, the same meridian, as GPX requires.
std::string LongitudeText(double lon)
{
    std::string text = MapDegreesText(lon);
    // Comparing the text catches values that reach 180 only by rounding, such as 179.9999999998,
    // which a comparison of the numbers would miss.
    if (text == "180.000000000") text.insert(0, 1, '-');
    return text;
}

std::string CsvField(std::string_view text)
{
    // Blanks at the ends are quoted because some CSV readers trim bare fields. The test for an
    // empty text must come before front() and back(), which are undefined on an empty view.
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        // A quote inside a quoted field is doubled, so a"b,c becomes "a""b,c".
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

} // namespace

WriteResult CGpxWriter::Write(const PointList& list)
{
    WriteResult result;
    std::vector<GpxWaypoint> waypoints;
    // Every point gets a waypoint, even one off the globe, so that waypoint k stays the partner of
    // list point k. The skipped indices below depend on this; dropping a point here would make the
    // errors name the wrong ones.
    for (const Point& p : list.points) {
        const LatLon position = PositionIn(p, list.datum, Datum::wgs84);
        GpxWaypoint w;
        w.lat = position.lat;
        w.lon = position.lon;
        w.name = p.name;
        if (p.time && IsRealTime(*p.time)) {
            w.time = *p.time;
            // The offset is looked up for this point's own local time, since a zone with summer
            // time has different offsets over the year. Time and offset are set together or not at
            // all.
            w.timeOffset = zone.OffsetAtLocal(*p.time);
        }
        if (p.voiceCode) w.desc = VoiceText(*p.voiceCode);
        if (p.icon) w.sym = IconSymbolText(*p.icon);
        waypoints.push_back(std::move(w));
    }
    GpxDocument document = BuildGpxDocument(waypoints);
    for (const std::size_t k : document.skipped)
        result.errors.push_back(LeftOutMessage(list.points[k], {waypoints[k].lat, waypoints[k].lon}));
    // The text is moved out last; the loop above needs just the skipped indices and the waypoints.
    result.bytes = std::move(document.text);
    return result;
}

WriteResult CKmlWriter::Write(const PointList& list)
{
    WriteResult result;
    std::string& out = result.bytes;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
           "  <Document>\n"
           "    <name>Tavrik</name>\n";
    for (const Point& p : list.points) {
        const LatLon position = PositionIn(p, list.datum, Datum::wgs84);
        if (!IsOnGlobe(position)) {
            result.errors.push_back(LeftOutMessage(p, position));
            continue;
        }
        out += "    <Placemark>\n      <name>";
        AppendXmlEscaped(out, p.name);
        out += "</name>\n";
        if (const auto time = MapTimeText(p, zone)) out += "      <TimeStamp><when>" + *time + "</when></TimeStamp>\n";
        // Presence is tested, not the value, so a voice code of 0 is still written when the point
        // has one.
        if (p.icon || p.voiceCode) {
            out += "      <ExtendedData>\n";
            if (p.icon) out += "        <Data name=\"icon\"><value>" + std::to_string(*p.icon) + "</value></Data>\n";
            if (p.voiceCode) {
                out += "        <Data name=\"voice\"><value>";
                AppendXmlEscaped(out, VoiceText(*p.voiceCode));
                out += "</value></Data>\n";
            }
            out += "      </ExtendedData>\n";
        }
        // Longitude comes first here, the reverse of the CSV columns.
        out += "      <Point><coordinates>" + LongitudeText(position.lon) + "," + MapDegreesText(position.lat) +
               "</coordinates></Point>\n    </Placemark>\n";
    }
    out += "  </Document>\n</kml>\n";
    return result;
}

WriteResult CCsvWriter::Write(const PointList& list)
{
    WriteResult result;
    std::string& out = result.bytes;
    out += "name,lat,lon,icon,voice,time\r\n";
    for (const Point& p : list.points) {
        const LatLon position = PositionIn(p, list.datum, Datum::wgs84);
        if (!IsOnGlobe(position)) {
            result.errors.push_back(LeftOutMessage(p, position));
            continue;
        }
        // Missing values leave their field empty but keep the comma, so each row has six fields: a
        // point P with no icon, voice or time ends up as P,35.500000000,139.500000000,,, and the
        // columns stay in step with the header.
        out += CsvField(p.name) + "," + MapDegreesText(position.lat) + "," + MapDegreesText(position.lon) + ",";
        if (p.icon) out += std::to_string(*p.icon);
        out += ",";
        if (p.voiceCode) out += CsvField(VoiceText(*p.voiceCode));
        out += ",";
        if (const auto time = MapTimeText(p, zone)) out += *time;
        out += "\r\n";
    }
    return result;
}

} // namespace tavrik

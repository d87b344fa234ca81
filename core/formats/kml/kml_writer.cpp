/*
 * Turns a point list into one KML document built up in a string. Every point is shifted to WGS 84
 * first and then checked; one off the globe becomes an error in the result, the others become
 * placemarks. Bytes and errors go back together, so a result with errors still carries a properly
 * closed document.
 */
#include "core/formats/kml/kml_writer.h"

#include "core/formats/map_point.h"
#include "core/formats/xml_text.h"
#include "core/geo/coordinate_degrees.h"
#include "core/geo/datum_shift.h"
#include "core/points/voice_text.h"

namespace tavrik {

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
        // The element is opened when at least one value is present, so an empty ExtendedData is
        // not written.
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
        // KML puts longitude before latitude, as in 139.500000000,35.500000000. No altitude is
        // written.
        out += "      <Point><coordinates>" + MapLongitudeText(position.lon) + "," + MapDegreesText(position.lat) +
               "</coordinates></Point>\n    </Placemark>\n";
    }
    out += "  </Document>\n</kml>\n";
    return result;
}

} // namespace tavrik

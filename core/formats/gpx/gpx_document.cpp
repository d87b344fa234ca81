/*
 * Turns a span of waypoints into one GPX 1.1 text in memory. The head, a wpt element for each
 * point on the globe and the tail are appended in turn to a single string, which the helpers
 * extend in place. An empty span still gives head and tail.
 */
#include "core/formats/gpx/gpx_document.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/formats/map_point.h"
#include "core/formats/xml_text.h"
#include "core/geo/coordinate_degrees.h"

namespace tavrik {

namespace {

constexpr std::string_view kGpxHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"Tavrik\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
constexpr std::string_view kGpxTail = "</gpx>\n";

std::string FormatTime(const GpxTime& t, int offset)
{
    const CFixedTimeZone zone(offset);
    return FormatZonedTime(t, zone);
}

// Only the text is escaped; the tag goes out as given and must be a valid XML name.
void AppendElement(std::string& out, std::string_view tag, std::string_view text)
{
    out += "    <";
    out += tag;
    out += '>';
    AppendXmlEscaped(out, text);
    out += "</";
    out += tag;
    out += ">\n";
}

void AppendWaypoint(std::string& out, const GpxWaypoint& w)
{
    out += "  <wpt lat=\"";
    out += MapDegreesText(w.lat);
    out += "\" lon=\"";
    out += MapLongitudeText(w.lon);
    out += "\">\n";
    // A time that fails the check is dropped, the waypoint kept. The GPX schema fixes the order
    // time, name, desc, sym.
    if (w.time && IsRealTime(*w.time)) {
        AppendElement(out, "time", FormatTime(*w.time, w.timeOffset));
    }
    // Empty too: a <wpt> without a <name> is named after its file when read.
    AppendElement(out, "name", w.name);
    if (w.desc) {
        AppendElement(out, "desc", *w.desc);
    }
    if (w.sym) {
        AppendElement(out, "sym", *w.sym);
    }
    out += "  </wpt>\n";
}

} // namespace

GpxDocument BuildGpxDocument(std::span<const GpxWaypoint> points)
{
    GpxDocument doc;
    doc.text += kGpxHead;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (IsOnGlobe({points[i].lat, points[i].lon})) {
            AppendWaypoint(doc.text, points[i]);
        } else {
            // Indexes count in the input: with the second of three points off the globe, skipped
            // holds 1.
            doc.skipped.push_back(i);
        }
    }
    doc.text += kGpxTail;
    return doc;
}

} // namespace tavrik

#include "core/formats/csv/csv_writer.h"

#include "core/formats/csv/csv_formula_guard.h"
#include "core/formats/map_point.h"
#include "core/geo/coordinate_degrees.h"
#include "core/geo/datum_shift.h"
#include "core/points/voice_text.h"

namespace tavrik {

namespace {

// A text field: guarded when it starts like a formula, quoted when it needs quotes.
std::string CsvField(std::string_view raw)
{
    const std::string guarded = NeedsFormulaGuard(raw) ? "'" + std::string(raw) : std::string(raw);
    const std::string_view text = guarded;
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

} // namespace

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
        // An empty name in quotes: the point has none, and the reader leaves it so.
        out += (p.name.empty() ? "\"\"" : CsvField(p.name)) + "," + MapDegreesText(position.lat) + "," + MapDegreesText(position.lon) + ",";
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

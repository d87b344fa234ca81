#include "core/formats/csv/csv_writer.h"

#include "core/formats/csv/csv_formula_guard.h"
#include "core/formats/map_point.h"
#include "core/geo/coordinate_degrees.h"
#include "core/geo/datum_shift.h"
#include "core/points/voice_text.h"
#include "core/text/text_escape.h"

namespace tavrik {

namespace {

// A field as it may go to a terminal or a spreadsheet: guarded when it starts like a formula;
// the characters of IsHiddenCharacter other than tab and line ends (which a quoted field
// carries, as the GPX form does) shown as "\xNN", as in the text listing; then quoted where
// CSV needs it.
std::string CsvField(std::string_view given)
{
    const std::string guarded = NeedsFormulaGuard(given) ? "'" + std::string(given) : std::string(given);
    const std::string_view raw = guarded;
    std::string text;
    for (std::size_t k = 0; k < raw.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(raw, k, c);
        const std::string_view piece = raw.substr(k, length == 0 ? 1 : length);
        const bool kept = length != 0 && (!IsHiddenCharacter(c) || c == '\t' || c == '\n' || c == '\r');
        text += kept ? std::string(piece) : VisibleText(piece);
        k += piece.size();
    }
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

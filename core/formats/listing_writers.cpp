/*
 * Writes a point list as a plain text listing or as a JSON document. Both writers choose the
 * layout by list.source: a mem file gets the short form, any other source the form of a point data
 * file with its size, problems and warnings. The helpers append to the one string of the result,
 * so the order of the calls is the order of the output. JsonHead opens the JSON object and leaves
 * it open; MemJson or PntJson must follow to close it.
 */
#include "core/formats/listing_writers.h"

#include <cstdio>

#include "core/geo/coordinate_degrees.h"
#include "core/text/text_escape.h"
#include "core/text/utf8.h"
#include "core/points/voice_text.h"

namespace tavrik {

namespace {

// "tokyo", "wgs84", "unknown".
std::string_view DatumName(Datum datum)
{
    // A value outside the enumerators matches no case and also ends as "unknown".
    switch (datum) {
    case Datum::tokyo: return "tokyo";
    case Datum::wgs84: return "wgs84";
    case Datum::unknown: break;
    }
    return "unknown";
}

std::string DateText(const PointTime& t)
{
    char text[32];
    // Zero padding keeps the columns aligned and makes the text sort by date: year 2006, month 2,
    // day 10 gives 2006-02-10.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

std::string TimeOfDayText(const PointTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

// Coordinates are held as counts of 1/2048 arc-second, so a degree is 3600 * 2048 = 7372800 counts
// and 1028505600 counts print as 139.5 degrees.
std::string Degrees(double fine) { return DegreesText(fine / kFineCountsPerDegree); }

// A DMS text without the blank that pads degrees below 100.
std::string_view Unpadded(std::string_view dms)
{
    while (!dms.empty() && dms.front() == ' ') dms.remove_prefix(1);
    return dms;
}

// "  0  139.00.30.500   41.57.52.004  139.0084722   41.9644456  name"
void MemText(const PointList& list, std::string& out)
{
    for (const Point& p : list.points) {
        char fields[160];
        // The width of 11 fits three digits, the point and seven decimals, so 139.0084722 fills it
        // and 41.9644456 gets one blank in front. The temporary strings behind the c_str() calls
        // live until snprintf returns.
        std::snprintf(fields, sizeof fields, "%3d  %s  %s  %11s  %11s  ", p.record, p.longitudeDms.value_or("").c_str(),
                      p.latitudeDms.value_or("").c_str(), Degrees(p.longitude).c_str(), Degrees(p.latitude).c_str());
        // The name is joined on outside the fixed buffer, so its length cannot cut the line short.
        out += fields + VisibleText(p.name) + '\n';
    }
}

// "  0  139.0084722   41.9644456  2006-02-10 12:34:56  アイコン   5  ファンファーレ  name"
void PntText(const PointList& list, const ListingSource& source, std::string& out)
{
    out += VisibleText(source.path) + ": " + std::to_string(list.fileSize) + " バイト、使用中のレコード " +
           std::to_string(list.points.size()) + '\n';
    for (const Point& p : list.points) {
        // Missing values get defaults instead of being left out, so every record keeps the same
        // columns: a default PointTime here, 0 for the icon and the voice code below.
        const PointTime t = p.time.value_or(PointTime{});
        char fields[200];
        std::snprintf(fields, sizeof fields, "%3d  %11s  %11s  %s %s  アイコン %3d  ", p.record, Degrees(p.longitude).c_str(),
                      Degrees(p.latitude).c_str(), DateText(t).c_str(), TimeOfDayText(t).c_str(), p.icon.value_or(0));
        out += fields + VoiceText(p.voiceCode.value_or(0)) + "  " + VisibleText(p.name) + '\n';
    }
    // Warnings follow the check and never leave "no problems" standing alone above them.
    if (list.problems.empty() && list.warnings.empty()) out += "問題はありません\n";
    if (!list.problems.empty()) {
        out += "問題が " + std::to_string(list.problems.size()) + " 件あります:\n";
        // The messages are written as they stand, one to a line and indented under their count.
        for (const PointFileProblem& problem : list.problems) out += "  " + problem.message + '\n';
    }
    if (!list.warnings.empty()) {
        // The lead-in saying there are no problems is added when there are warnings alone; after a
        // list of problems it would contradict the lines above.
        out += std::string(list.problems.empty() ? "問題はありませんが、" : "") + "警告が " +
               std::to_string(list.warnings.size()) + " 件あります:\n";
        for (const PointFileProblem& warning : list.warnings) out += "  " + warning.message + '\n';
    }
}

void JsonHead(const PointList& list, const ListingSource& source, std::string& out)
{
    out += "{\n  \"format\": " + std::to_string(kListingJsonFormat) + ",\n  \"file\": " + JsonString(source.path);
    // A path that is not valid UTF-8 cannot be carried exactly by a JSON string, so its bytes are
    // added in hexadecimal and a consumer can still recover the real name.
    if (!IsValidUtf8(source.path)) out += ",\n  \"fileBytes\": " + JsonString(HexBytes(source.path));
    // The datum comes from what the user said, held in source, and not from list.datum.
    out += ",\n  \"datum\": " + JsonString(DatumName(source.datum));
    (void)list;
}

std::string NameJson(const Point& p)
{
    // The bytes of jisName win over those of cp932Name when a point has both; with neither,
    // nameBytes is an empty string. The name itself is written as text beside them, so a consumer
    // can compare the two.
    const std::string& bytes = p.jisName ? *p.jisName : p.cp932Name.value_or("");
    return "\"name\": " + JsonString(p.name) + ", \"nameBytes\": " + JsonString(HexBytes(bytes));
}

// The stored count of 1/2048 arc-second, or null for a position no record can hold.
std::string FineJson(double fine)
{
    // Degrees are rounded for display, while this count is the exact integer. An empty result
    // becomes the bare word null, not a quoted string, to keep the field a number or null.
    const auto count = StoredFineCount(fine);
    return count ? std::to_string(*count) : std::string("null");
}

std::string PositionJson(const Point& p)
{
    // The degrees go in without quotes, as JSON numbers, so Degrees must yield no padding or unit
    // here.
    return "\"lon\": " + Degrees(p.longitude) + ", \"lat\": " + Degrees(p.latitude);
}

void MemJson(const PointList& list, std::string& out)
{
    out += ",\n  \"count\": " + std::to_string(list.points.size()) + ",\n  \"ignoredRecords\": [";
    // The separator goes before each element but the first, since JSON allows no comma after the
    // last: records 7 and 9 give [7, 9], and no records give [].
    for (std::size_t k = 0; k < list.ignoredRecords.size(); ++k)
        out += (k == 0 ? "" : ", ") + std::to_string(list.ignoredRecords[k]);
    out += "],\n  \"points\": [";
    for (std::size_t k = 0; k < list.points.size(); ++k) {
        const Point& p = list.points[k];
        out += (k == 0 ? "\n" : ",\n");
        // Unpadded returns a view into the temporary string made by value_or. That string lives
        // until the end of this whole statement, so JsonString reads it in time; storing the view
        // in a variable first would leave it dangling.
        out += "    {\"index\": " + std::to_string(p.record) + ", " + NameJson(p) + ", " + PositionJson(p) +
               ", \"lonDms\": " + JsonString(Unpadded(p.longitudeDms.value_or(""))) +
               ", \"latDms\": " + JsonString(Unpadded(p.latitudeDms.value_or(""))) + "}";
    }
    // An empty list closes its bracket on the same line as "[]"; otherwise the bracket gets a line
    // of its own. The last brace closes the object JsonHead opened.
    out += list.points.empty() ? "]\n}\n" : "\n  ]\n}\n";
}

// The problems or warnings as a JSON array of {record, field, offset, message}.
void FindingsJson(const std::vector<PointFileProblem>& findings, std::string& out)
{
    for (std::size_t k = 0; k < findings.size(); ++k) {
        const PointFileProblem& p = findings[k];
        out += (k == 0 ? "\n" : ",\n");
        // A negative record number marks a finding that belongs to no record, and it is written as
        // null so that it cannot be taken for an index.
        out += "    {\"record\": " + (p.record < 0 ? std::string("null") : std::to_string(p.record)) +
               ", \"field\": " + JsonString(p.field) + ", \"offset\": " + std::to_string(p.offset) +
               ", \"message\": " + JsonString(p.message) + "}";
    }
    out += findings.empty() ? "]" : "\n  ]";
}

void PntJson(const PointList& list, std::string& out)
{
    // Problems alone decide "valid"; a file with three warnings and no problems is still true.
    out += ",\n  \"size\": " + std::to_string(list.fileSize) + ",\n  \"valid\": " +
           (list.problems.empty() ? "true" : "false") + ",\n  \"records\": [";
    for (std::size_t k = 0; k < list.points.size(); ++k) {
        const Point& p = list.points[k];
        const PointTime t = p.time.value_or(PointTime{});
        // The default is taken once, so the code and the text below describe the same voice even
        // when the point has none.
        const std::uint16_t voice = p.voiceCode.value_or(0);
        out += (k == 0 ? "\n" : ",\n");
        out += "    {\"index\": " + std::to_string(p.record) + ", " + NameJson(p) + ", " + PositionJson(p) +
               ", \"lonFine\": " + FineJson(p.longitude) + ", \"latFine\": " + FineJson(p.latitude) + ", \"icon\": " + std::to_string(p.icon.value_or(0)) + ", \"voice\": {\"code\": " + std::to_string(voice) +
               ", \"text\": " + JsonString(VoiceText(voice)) + "}, \"date\": " + JsonString(DateText(t)) +
               ", \"time\": " + JsonString(TimeOfDayText(t)) + ", \"checksum\": " + std::to_string(p.checksum.value_or(0)) +
               "}";
    }
    out += list.points.empty() ? "],\n" : "\n  ],\n";
    out += "  \"problems\": [";
    // FindingsJson writes the elements and the closing bracket, but the key and the opening
    // bracket are the caller's. Both arrays are present even when empty.
    FindingsJson(list.problems, out);
    out += ",\n  \"warnings\": [";
    FindingsJson(list.warnings, out);
    out += "\n}\n";
}

} // namespace

WriteResult CTextListingWriter::Write(const PointList& list)
{
    WriteResult result;
    // A mem list carries no size, times or check results to show, so source is not passed on; the
    // text for a mem file does not name it.
    if (list.source == PointFormat::mem) {
        MemText(list, result.bytes);
    } else {
        PntText(list, source, result.bytes);
    }
    return result;
}

WriteResult CJsonListingWriter::Write(const PointList& list)
{
    WriteResult result;
    // The head must come first: the part that follows begins with a comma and relies on a field
    // standing before it.
    JsonHead(list, source, result.bytes);
    if (list.source == PointFormat::mem) {
        MemJson(list, result.bytes);
    } else {
        PntJson(list, result.bytes);
    }
    return result;
}

} // namespace tavrik

/*
 * Tells which file format a path, an extension or a file's bytes belong to, and supplies the
 * functions that read, write and describe that format. Everything rests on one constant table:
 * small factory and adapter functions give its rows common signatures, and the lookups scan the
 * rows in order. What the lookups hand back points into that table and stays valid for the whole
 * run. An extension of a format's own settles the row at once, while a shared one needs the bytes
 * as well; the row's factories then build a reader or writer from FormatSettings.
 */
#include "core/formats/format_table.h"

#include <algorithm>
#include <array>

#include "core/formats/csv/csv_reader.h"
#include "core/formats/csv/csv_writer.h"
#include "core/formats/geojson/geojson_reader.h"
#include "core/formats/geojson/geojson_writer.h"
#include "core/formats/gpx/gpx_reader.h"
#include "core/formats/json/json_cursor.h"
#include "core/formats/json/json_fields.h"
#include "core/formats/gpx/gpx_writer.h"
#include "core/formats/kml/kml_reader.h"
#include "core/formats/kml/kml_writer.h"
#include "core/formats/osm/osm_reader.h"
#include "core/formats/osm/overpass_reader.h"
#include "core/formats/pnt/pnt_reader.h"
#include "core/formats/xml_root.h"
#include "platform/path_split.h"

namespace tavrik {

namespace {

// The rows of kFormats hold spans over these arrays, not copies, so each list needs static
// storage: a span over a temporary would dangle.
constexpr std::array<std::string_view, 1> kMemExtensions = {".mem"};
// MainExtension gives this text out as it stands, capitals included; matching ignores ASCII case,
// so ".pnt" finds the row too.
constexpr std::array<std::string_view, 1> kPntExtensions = {".PNT"};
constexpr std::array<std::string_view, 1> kGpxExtensions = {".gpx"};
constexpr std::array<std::string_view, 1> kKmlExtensions = {".kml"};
constexpr std::array<std::string_view, 1> kKmzExtensions = {".kmz"};
constexpr std::array<std::string_view, 1> kCsvExtensions = {".csv"};
constexpr std::array<std::string_view, 1> kGeoJsonExtensions = {".geojson"};
// GeoJSON and Overpass JSON share .json with every other JSON: told apart by their content.
constexpr std::array<std::string_view, 1> kJsonExtensions = {".json"};
constexpr std::array<std::string_view, 1> kTsvExtensions = {".tsv"};
constexpr std::array<std::string_view, 1> kOsmExtensions = {".osm"};
// Excel saves its "Unicode テキスト" (UTF-16, tab-separated) as .txt.
constexpr std::array<std::string_view, 1> kTsvSharedExtensions = {".txt"};

// Serves both the CSV and the TSV row. s.zone must be set, because it is dereferenced here.
std::unique_ptr<IPointReader> MakeTableReader(const FormatSettings& s) { return std::make_unique<CCsvReader>(*s.zone, s.reading); }

std::unique_ptr<IPointReader> MakeGpxReader(const FormatSettings& s)
{
    // Needs both s.xml and s.zone, which FormatSettings leaves null until the caller sets them.
    return std::make_unique<CGpxReader>(*s.xml, *s.zone, s.allPoints, s.reading.keeping, s.reading.fileName);
}
std::unique_ptr<IPointReader> MakeKmlReader(const FormatSettings& s)
{
    return std::make_unique<CKmlReader>(*s.xml, *s.zone, s.allPoints, s.reading.keeping, s.reading.fileName);
}
// Needs s.xml but no zone, unlike the GPX and KML factories.
std::unique_ptr<IPointReader> MakeOsmReader(const FormatSettings& s) { return std::make_unique<COsmReader>(*s.xml, s.reading.keeping); }
std::unique_ptr<IPointReader> MakeGeoJsonReader(const FormatSettings& s)
{
    return std::make_unique<CGeoJsonReader>(*s.zone, s.reading, s.allPoints);
}
std::unique_ptr<IPointReader> MakeOverpassReader(const FormatSettings& s) { return std::make_unique<COverpassReader>(s.reading); }
// The settings are taken only to fit PointReaderFactory, so default ones will do.
std::unique_ptr<IPointReader> MakePntReader(const FormatSettings&) { return std::make_unique<CPntReader>(); }
std::unique_ptr<IPointWriter> MakeGpxWriter(const FormatSettings& s) { return std::make_unique<CGpxWriter>(*s.zone); }
std::unique_ptr<IPointWriter> MakeKmlWriter(const FormatSettings& s) { return std::make_unique<CKmlWriter>(*s.zone); }
// CCsvWriter keeps a reference to the zone, not a copy, so *s.zone must outlive the writer
// returned.
std::unique_ptr<IPointWriter> MakeCsvWriter(const FormatSettings& s) { return std::make_unique<CCsvWriter>(*s.zone); }
std::unique_ptr<IPointWriter> MakeGeoJsonWriter(const FormatSettings& s) { return std::make_unique<CGeoJsonWriter>(*s.zone); }

// Fits CsvColumnNames to NameFieldLister; of the options only the encoding matters to the column
// names.
std::optional<std::vector<std::string>> TableColumns(std::string_view bytes, const PointReadOptions& options)
{
    return CsvColumnNames(bytes, options.encoding);
}
std::optional<std::vector<std::string>> GeoJsonProperties(std::string_view bytes, const PointReadOptions&)
{
    return GeoJsonPropertyKeys(bytes);
}
std::optional<std::vector<std::string>> OverpassTags(std::string_view bytes, const PointReadOptions&)
{
    return OverpassTagKeys(bytes);
}

// A .json of neither kind: not JSON at all, with where it breaks, or the JSON of something else,
// with its top level, which tells a user what the file is.
std::string JsonMismatchText(std::string_view bytes)
{
    // One pass over the bytes both checks the JSON and collects what the message says of its top
    // level.
    CJsonCursor json(bytes);
    const JsonKind kind = json.Peek();
    std::string top;
    if (kind == JsonKind::object) {
        json.EnterObject();
        JsonRawString key;
        std::vector<std::string> keys;
        // Skip moves past each member's value, whatever it holds; a fault in it ends the loop and
        // is left for Finish to report.
        while (json.NextMember(key) && json.Skip())
            if (keys.size() <= kListedFields) keys.push_back(key.Decoded()); // those listed, and one to say there are more
        top = keys.empty() ? "空のオブジェクト" : "項目 " + ListedFieldsText(keys);
    } else if (json.Skip()) {
        // Reached only when the value was read without a fault; otherwise top stays empty and goes
        // unused.
        top = kind == JsonKind::array ? "配列" : "オブジェクトではない値";
    }
    // Asked before top is used, since a walk stopped by a fault may have seen only some of the
    // keys.
    if (!json.Finish()) return JsonFaultMessage(json);
    return "GeoJSON (最上位の type が FeatureCollection、Feature、ジオメトリ) でも Overpass JSON (最上位に elements の配列) "
           "でもない JSON です (最上位は" + top + ")";
}

// Row order is behaviour, not just display: lookups take the first row that fits, so GeoJSON is
// tried before Overpass JSON for ".json". Change the array's size along with its rows, as a size
// too large would compile and leave blank rows at the end.
constexpr std::array<FormatRow, 9> kFormats = {{
    {.format = PointFormat::mem, .kind = FormatKind::memoryPoints, .name = "メモリーポイントファイル",
     .extensions = kMemExtensions},
    {.format = PointFormat::pnt, .kind = FormatKind::pointData, .name = "ポイントデータファイル",
     .extensions = kPntExtensions, .reader = MakePntReader},
    {.format = PointFormat::gpx, .kind = FormatKind::map, .name = "GPX", .extensions = kGpxExtensions,
     .cliFlag = "--gpx", .needsDatum = true, .reader = MakeGpxReader, .writer = MakeGpxWriter},
    {.format = PointFormat::kml, .kind = FormatKind::map, .name = "KML", .extensions = kKmlExtensions,
     .zippedExtensions = kKmzExtensions, .cliFlag = "--kml", .needsDatum = true, .reader = MakeKmlReader,
     .writer = MakeKmlWriter},
    {.format = PointFormat::csv, .kind = FormatKind::map, .name = "CSV", .extensions = kCsvExtensions,
     .cliFlag = "--csv", .needsDatum = true, .reader = MakeTableReader, .writer = MakeCsvWriter,
     .nameFields = TableColumns},
    // The same reader: it finds the separator from the header line.
    {.format = PointFormat::tsv, .kind = FormatKind::map, .name = "TSV", .extensions = kTsvExtensions,
     .needsDatum = true, .reader = MakeTableReader, .content = LooksLikeTabSeparatedPoints,
     .sharedExtensions = kTsvSharedExtensions, .nameFields = TableColumns},
    {.format = PointFormat::geojson, .kind = FormatKind::map, .name = "GeoJSON", .extensions = kGeoJsonExtensions,
     .cliFlag = "--geojson", .needsDatum = true, .reader = MakeGeoJsonReader, .writer = MakeGeoJsonWriter,
     .content = LooksLikeGeoJson, .sharedExtensions = kJsonExtensions, .mismatch = JsonMismatchText,
     .nameFields = GeoJsonProperties},
    // OpenStreetMap's data as the Overpass API gives it: a .json alone, told by its "elements".
    {.format = PointFormat::overpass, .kind = FormatKind::map, .name = "Overpass JSON", .extensions = {},
     .needsDatum = true, .reader = MakeOverpassReader, .content = LooksLikeOverpassJson, .sharedExtensions = kJsonExtensions,
     .mismatch = JsonMismatchText, .nameFields = OverpassTags},
    // The named nodes of an OpenStreetMap export.
    {.format = PointFormat::osm, .kind = FormatKind::map, .name = "OpenStreetMap", .extensions = kOsmExtensions,
     .needsDatum = true, .reader = MakeOsmReader},
}};

bool IsAnyOf(std::span<const std::string_view> extensions, std::string_view extension)
{
    return std::ranges::any_of(extensions, [&](std::string_view e) { return SameIgnoringAsciiCase(e, extension); });
}

} // namespace

std::span<const FormatRow> FormatTable() { return kFormats; }

const FormatRow& FormatRowOf(PointFormat format)
{
    for (const FormatRow& row : kFormats)
        if (row.format == format) return row;
    return kFormats.front(); // every format has its row
}

std::string_view MainExtension(PointFormat format) { return FormatRowOf(format).extensions.front(); }

// Looks at the format's own extensions only: for the KML row ".kml" is true and ".kmz" false.
bool HasExtensionOf(const FormatRow& row, std::string_view extension) { return IsAnyOf(row.extensions, extension); }

FormatMatch FormatOfExtension(std::string_view extension, std::optional<std::string_view> content)
{
    if (extension.empty()) return {};
    // A format's own extension decides without a look at the content, so a ".gpx" file is GPX
    // whatever its bytes are.
    for (const FormatRow& row : kFormats) {
        if (IsAnyOf(row.extensions, extension)) return {&row, false};
        if (IsAnyOf(row.zippedExtensions, extension)) return {&row, true};
        // The content test comes last, so the bytes are examined only for a row that shares the
        // extension. ".json" with a FeatureCollection gives the GeoJSON row; without content it
        // gives none.
        if (row.content && content && IsAnyOf(row.sharedExtensions, extension) && row.content(*content))
            return {&row, false};
    }
    return {};
}

const FormatRow* RowSharingExtension(std::string_view extension)
{
    if (extension.empty()) return nullptr;
    // For ".json" this is the GeoJSON row even when the file holds Overpass JSON, so the result
    // does not settle the format.
    for (const FormatRow& row : kFormats)
        if (IsAnyOf(row.sharedExtensions, extension)) return &row;
    return nullptr;
}

// The content tests are not run again here: ask only after FormatOfExtension has found no row, or
// a valid GeoJSON would be described as a mismatch.
std::optional<std::string> SharedExtensionMismatch(std::string_view extension, std::string_view content)
{
    if (extension.empty()) return std::nullopt;
    for (const FormatRow& row : kFormats)
        if (row.mismatch && IsAnyOf(row.sharedExtensions, extension)) return row.mismatch(content);
    // ".txt" ends here, because the TSV row shares it but has no mismatch text.
    return std::nullopt;
}

FormatMatch FormatOfPath(std::string_view path, std::optional<std::string_view> content)
{
    return FormatOfExtension(SplitPath(path, kPlatformCodePage).extension, content);
}

FormatMatch FormatOfMapContent(std::string_view bytes)
{
    // The root element is looked for first, then the two JSON tests, and the table test comes
    // last.
    const std::string_view root = XmlRootElementName(bytes);
    if (root == "gpx") return {&FormatRowOf(PointFormat::gpx), false};
    if (root == "kml") return {&FormatRowOf(PointFormat::kml), false};
    if (root == "osm") return {&FormatRowOf(PointFormat::osm), false};
    // XML with another root is none of the map formats, so the JSON and table tests are not tried
    // on it.
    if (!root.empty()) return {};
    if (LooksLikeGeoJson(bytes)) return {&FormatRowOf(PointFormat::geojson), false};
    if (LooksLikeOverpassJson(bytes)) return {&FormatRowOf(PointFormat::overpass), false};
    if (LooksLikePointTable(bytes)) return {&FormatRowOf(PointFormat::csv), false};
    return {};
}

std::string DatumFormatNames()
{
    std::string names;
    for (const FormatRow& row : kFormats) {
        // Leaves out the device's two files, giving "GPX, KML, CSV, TSV, GeoJSON, Overpass JSON,
        // OpenStreetMap".
        if (!row.needsDatum) continue;
        if (!names.empty()) names += ", ";
        names += row.name;
    }
    return names;
}

std::string FormatsReadText(std::optional<FormatKind> kind)
{
    std::string formats;
    std::string byContent;
    for (const FormatRow& row : kFormats) {
        if (kind && row.kind != *kind) continue;
        std::string extensions;
        // Appends to the current row's extensions, so the two calls below make one list: ".kml"
        // and then ".kmz" become ".kml, .kmz".
        const auto add = [&](std::span<const std::string_view> list) {
            for (const std::string_view extension : list) extensions += (extensions.empty() ? "" : ", ") + std::string(extension);
        };
        add(row.extensions);
        add(row.zippedExtensions);
        formats += (formats.empty() ? "" : "、") + std::string(row.name) + (extensions.empty() ? "" : " (" + extensions + ")");
        // One phrase per row, so ".json" comes up twice, once for GeoJSON and once for Overpass
        // JSON.
        for (const std::string_view extension : row.sharedExtensions)
            byContent += (byContent.empty() ? "" : "、") + std::string(extension) + " は中身が " + std::string(row.name) + " のとき";
    }
    // With kind pointData no row shares an extension, and the result is just "ポイントデータファイル (.PNT)".
    return byContent.empty() ? formats : formats + " (" + byContent + ")";
}

} // namespace tavrik

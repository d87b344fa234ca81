#include "core/formats/format_table.h"

#include <algorithm>
#include <array>

#include "core/formats/csv/csv_reader.h"
#include "core/formats/csv/csv_writer.h"
#include "core/formats/geojson/geojson_reader.h"
#include "core/formats/geojson/geojson_writer.h"
#include "core/formats/gpx/gpx_reader.h"
#include "core/formats/gpx/gpx_writer.h"
#include "core/formats/kml/kml_reader.h"
#include "core/formats/kml/kml_writer.h"
#include "core/formats/pnt/pnt_reader.h"
#include "core/formats/xml_root.h"
#include "platform/path_split.h"

namespace tavrik {

namespace {

constexpr std::array<std::string_view, 1> kMemExtensions = {".mem"};
constexpr std::array<std::string_view, 1> kPntExtensions = {".PNT"};
constexpr std::array<std::string_view, 1> kGpxExtensions = {".gpx"};
constexpr std::array<std::string_view, 1> kKmlExtensions = {".kml"};
constexpr std::array<std::string_view, 1> kKmzExtensions = {".kmz"};
constexpr std::array<std::string_view, 1> kCsvExtensions = {".csv"};
constexpr std::array<std::string_view, 1> kGeoJsonExtensions = {".geojson"};
constexpr std::array<std::string_view, 1> kGeoJsonSharedExtensions = {".json"};
constexpr std::array<std::string_view, 1> kTsvExtensions = {".tsv"};
// Excel saves its "Unicode テキスト" (UTF-16, tab-separated) as .txt.
constexpr std::array<std::string_view, 1> kTsvSharedExtensions = {".txt"};

std::unique_ptr<IPointReader> MakeTableReader(const FormatSettings& s) { return std::make_unique<CCsvReader>(*s.zone, s.reading); }

constexpr std::array<FormatRow, 7> kFormats = {{
    {PointFormat::mem, "メモリーポイントファイル", kMemExtensions, {}, false, nullptr, nullptr, nullptr, {}},
    {PointFormat::pnt, "ポイントデータファイル", kPntExtensions, {}, false,
     [](const FormatSettings&) -> std::unique_ptr<IPointReader> { return std::make_unique<CPntReader>(); }, nullptr,
     nullptr, {}},
    {PointFormat::gpx, "GPX", kGpxExtensions, {}, true,
     [](const FormatSettings& s) -> std::unique_ptr<IPointReader> {
         return std::make_unique<CGpxReader>(*s.xml, *s.zone, s.allPoints, s.reading.keeping);
     },
     [](const FormatSettings& s) -> std::unique_ptr<IPointWriter> { return std::make_unique<CGpxWriter>(*s.zone); },
     nullptr, {}},
    {PointFormat::kml, "KML", kKmlExtensions, kKmzExtensions, true,
     [](const FormatSettings& s) -> std::unique_ptr<IPointReader> { return std::make_unique<CKmlReader>(*s.xml, *s.zone, s.allPoints); },
     [](const FormatSettings& s) -> std::unique_ptr<IPointWriter> { return std::make_unique<CKmlWriter>(*s.zone); },
     nullptr, {}},
    {PointFormat::csv, "CSV", kCsvExtensions, {}, true, MakeTableReader,
     [](const FormatSettings& s) -> std::unique_ptr<IPointWriter> { return std::make_unique<CCsvWriter>(*s.zone); },
     nullptr, {}},
    // The same reader: it finds the separator from the header line.
    {PointFormat::tsv, "TSV", kTsvExtensions, {}, true, MakeTableReader, nullptr, LooksLikeTabSeparatedPoints,
     kTsvSharedExtensions},
    {PointFormat::geojson, "GeoJSON", kGeoJsonExtensions, {}, true,
     [](const FormatSettings& s) -> std::unique_ptr<IPointReader> { return std::make_unique<CGeoJsonReader>(*s.zone, s.reading); },
     [](const FormatSettings& s) -> std::unique_ptr<IPointWriter> { return std::make_unique<CGeoJsonWriter>(*s.zone); },
     LooksLikeGeoJson, kGeoJsonSharedExtensions},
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

bool HasExtensionOf(const FormatRow& row, std::string_view extension) { return IsAnyOf(row.extensions, extension); }

FormatMatch FormatOfExtension(std::string_view extension, std::optional<std::string_view> content)
{
    if (extension.empty()) return {};
    for (const FormatRow& row : kFormats) {
        if (IsAnyOf(row.extensions, extension)) return {&row, false};
        if (IsAnyOf(row.zippedExtensions, extension)) return {&row, true};
        if (row.content && content && IsAnyOf(row.sharedExtensions, extension) && row.content(*content))
            return {&row, false};
    }
    return {};
}

const FormatRow* RowSharingExtension(std::string_view extension)
{
    if (extension.empty()) return nullptr;
    for (const FormatRow& row : kFormats)
        if (IsAnyOf(row.sharedExtensions, extension)) return &row;
    return nullptr;
}

FormatMatch FormatOfPath(std::string_view path, std::optional<std::string_view> content)
{
    return FormatOfExtension(SplitPath(path, kPlatformCodePage).extension, content);
}

FormatMatch FormatOfMapContent(std::string_view bytes)
{
    const std::string_view root = XmlRootElementName(bytes);
    if (root == "gpx") return {&FormatRowOf(PointFormat::gpx), false};
    if (root == "kml") return {&FormatRowOf(PointFormat::kml), false};
    if (!root.empty()) return {};
    if (LooksLikeGeoJson(bytes)) return {&FormatRowOf(PointFormat::geojson), false};
    if (LooksLikePointTable(bytes)) return {&FormatRowOf(PointFormat::csv), false};
    return {};
}

std::string DatumFormatNames()
{
    std::string names;
    for (const FormatRow& row : kFormats) {
        if (!row.needsDatum) continue;
        if (!names.empty()) names += ", ";
        names += row.name;
    }
    return names;
}

} // namespace tavrik

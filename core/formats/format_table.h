#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/point_format.h"
#include "core/formats/point_keeping.h"
#include "core/formats/point_reader.h"
#include "core/formats/point_writer.h"
#include "core/formats/xml_events.h"
#include "core/points/point_time.h"

namespace tavrik {

// The table of the formats points are read from and written in, one row per PointFormat. A new
// format is one module under core/formats/ and one row here.

// What a format's reader or writer is made with.
struct FormatSettings {
    const ITimeZone* zone = nullptr; // the zone of the map formats' times
    IXmlParser* xml = nullptr;       // the parser of the XML formats
    bool allPoints = false;          // GPX: <rtept> and <trkpt> beside <wpt>; KML: the points of lines
    PointReadOptions reading;        // encoding and names (CSV, GeoJSON), points kept whole
};

using PointReaderFactory = std::unique_ptr<IPointReader> (*)(const FormatSettings& settings);
using PointWriterFactory = std::unique_ptr<IPointWriter> (*)(const FormatSettings& settings);
// True when the bytes are a file of the row's format.
using FormatContentTest = bool (*)(std::string_view bytes);
// Why bytes under a shared extension that pass none of the content tests are no file of these
// formats: "3 行目: JSON として読めません (…)".
using FormatMismatchText = std::string (*)(std::string_view bytes);
// The fields a file's points could take their names from (PointReadOptions::nameField), in the
// order of the file; nothing when the bytes cannot be read as the format.
using NameFieldLister = std::optional<std::vector<std::string>> (*)(std::string_view bytes, const PointReadOptions& options);

// The three kinds of file the programs tell apart: the device's two files, and the files of
// map programs, whose points go through the map dialog and need the device's datum.
enum class FormatKind { memoryPoints, pointData, map };

struct FormatRow {
    PointFormat format;
    FormatKind kind;
    std::string_view name; // as the help and the messages name it: "GPX", "ポイントデータファイル"
    // With the period, matched in any letter case; the first as it is shown and written. None
    // for a format told by its content alone (Overpass JSON, under .json).
    std::span<const std::string_view> extensions;
    // Of a zip archive holding one document of the format (KMZ), matched the same way.
    std::span<const std::string_view> zippedExtensions = {};
    // The flag of tavrik-cli's list and inspect that writes the points in this format ("--gpx");
    // empty for a format without a writer.
    std::string_view cliFlag = {};
    // Positions in WGS 84: a conversion or a listing needs the device's datum (--datum).
    bool needsDatum = false;
    // Either may be absent: a memory point file is loaded by CMemPointFile, which gives its
    // own messages; a point data file is written by CPntWriter with the conversion's defaults.
    PointReaderFactory reader = nullptr;
    PointWriterFactory writer = nullptr; // the map formats that list and inspect write
    // Extensions other kinds of file have too (".json"): a file under one of them is of this
    // format only when its bytes pass `content`.
    FormatContentTest content = nullptr;
    std::span<const std::string_view> sharedExtensions = {};
    // For such extensions: why a file under one of them is of none of the formats that share
    // it, told instead of taking it for another kind of file (the first row with one tells).
    FormatMismatchText mismatch = nullptr;
    // For the formats whose points take their names from a field the user may choose
    // (--name-field, the map dialog's list): a table's columns, a document's properties.
    NameFieldLister nameFields = nullptr;
};

// The rows in the order the help lists them.
std::span<const FormatRow> FormatTable();

const FormatRow& FormatRowOf(PointFormat format);

// The first of the format's extensions, as file names are given it (".PNT").
std::string_view MainExtension(PointFormat format);

// True when `extension` (with its period) is one of the row's, in any letter case.
bool HasExtensionOf(const FormatRow& row, std::string_view extension);

struct FormatMatch {
    const FormatRow* row = nullptr; // none: no format has the extension
    bool zipped = false;            // the extension is of the format's zip archive
};

// The format of a file by its extension (with its period, as SplitPath gives it). A shared
// extension matches only when `content` is given and passes the row's test.
FormatMatch FormatOfExtension(std::string_view extension, std::optional<std::string_view> content = std::nullopt);

// The row that reads files under `extension` when their content is of its format (".json"),
// or none: the content has to be read to know the format of such a file.
const FormatRow* RowSharingExtension(std::string_view extension);

// Why `content` under `extension`, shared by formats (".json"), is of none of them; nothing
// when no row sharing it says (see FormatRow::mismatch).
std::optional<std::string> SharedExtensionMismatch(std::string_view extension, std::string_view content);

// FormatOfExtension for the extension of a path of this platform.
FormatMatch FormatOfPath(std::string_view path, std::optional<std::string_view> content = std::nullopt);

// The map format of a file by its content alone, for a file whose name says another format
// (a GPX saved as ".PNT"): GPX, KML and OpenStreetMap by the root element, GeoJSON and Overpass
// JSON by their content tests, a table with a header of a latitude and a longitude column as
// CSV. No row when it is none of them.
FormatMatch FormatOfMapContent(std::string_view bytes);

// The names of the formats that need --datum, as one list: "GPX, KML, CSV".
std::string DatumFormatNames();

// The formats of `kind` (every format when none) as the help lists what is read: "GPX (.gpx)、
// KML (.kml, .kmz)、TSV (.tsv)", each name with its extensions and those of its zip archive
// (a format of none, its name alone), then the extensions read by their content:
// " (.txt は中身が TSV のとき)".
std::string FormatsReadText(std::optional<FormatKind> kind);

} // namespace tavrik

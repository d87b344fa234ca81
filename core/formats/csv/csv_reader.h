#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/point_reader.h"
#include "core/points/point_time.h"

namespace tavrik {

// A table of points as spreadsheets and open data write it: a header line naming the columns,
// then one record per line, fields by RFC 4180 (a field in double quotes may hold separators,
// line breaks and doubled quotes); lines end in CRLF, LF or CR alone.
// - Encoding: a byte-order mark (UTF-8, UTF-16 LE or BE) decides; else valid UTF-8 is UTF-8,
//   and text that is code page 932 throughout is code page 932 (Japanese Excel's CSV). Bytes
//   that are neither are refused with their line, as are bytes that are not of the encoding
//   PointReadOptions::encoding names.
// - Separator: the comma, the tab or the semicolon, whichever the header line has most of.
// - Columns, in any order, named in any letter case with blanks around allowed: the name
//   (kNameFields, the first there and not empty; or the one PointReadOptions::nameField
//   names exactly), lat/latitude/緯度 and lon/lng/long/longitude/経度 (required; decimal
//   degrees of WGS 84 or degrees, minutes and seconds, see ParseCoordinateText),
//   icon/アイコン (1..180), voice/音声/音声案内 (a row 0..16 or its list text), time/日時
//   (ISO 8601; with a zone it becomes the local time of `zone`, without one it is taken as
//   that local time). Other columns are passed over.
// - Blank lines and lines of separators only are passed over anywhere; a field with a NUL is
//   refused with its line; an apostrophe the CSV writer put before a text that starts like a
//   formula is taken off (csv_formula_guard.h); an empty icon, voice or time is left to the
//   conversion's defaults; points without a name are named after the file (UnnamedPointName),
//   but for an empty name in quotes ("") in the one name column, which is how the CSV writer
//   writes a point without a name.
// The records are read one at a time: only the points are kept.
class CCsvReader final : public IPointReader {
public:
    explicit CCsvReader(const ITimeZone& zone, PointReadOptions options = {}) : zone(zone), options(std::move(options)) {}
    std::optional<ReadFailure> Read(std::string_view bytes, PointList& list) override;

private:
    const ITimeZone& zone;
    PointReadOptions options;
};

// The names of the table's columns, from its first line that is not blank, in the encoding
// the reader would take (`encoding` as PointReadOptions::encoding), without the blanks around
// them, empty and repeated names left out: the fields PointReadOptions::nameField may name.
// Nothing when the text is not of the encoding or its header cannot be split.
std::optional<std::vector<std::string>> CsvColumnNames(std::string_view bytes, TextEncoding encoding);

// The separator of a table of UTF-8 or code page 932 text: of the comma, the tab and the
// semicolon, the one its first line with more than separators and blanks has most of outside
// double quotes (a quoted field may run over lines); the comma when it has none.
char FindSeparator(std::string_view text);

// A cheap test of content, for a file whose name does not say it is a table: true when the
// first line that is not blank is a header (of any separator) with a latitude and a longitude column.
bool LooksLikePointTable(std::string_view bytes);

// A cheap test of content, for files named .txt (Excel's "Unicode テキスト"): true when the
// first line that is not blank is a tab-separated header with a latitude and a longitude column.
bool LooksLikeTabSeparatedPoints(std::string_view bytes);

} // namespace tavrik

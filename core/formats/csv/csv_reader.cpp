#include "core/formats/csv/csv_reader.h"

#include <algorithm>
#include <array>
#include <span>
#include <type_traits>
#include <vector>

#include "core/formats/csv/csv_formula_guard.h"
#include "core/formats/map_point.h"
#include "core/geo/coordinate_degrees.h"
#include "core/geo/dms_degrees_text.h"
#include "core/geo/lat_lon.h"
#include "core/formats/csv/csv_columns.h"
#include "core/points/name_fields.h"
#include "core/points/point_naming.h"
#include "core/text/code_page_932.h"
#include "core/text/utf8.h"

namespace tavrik {

namespace {

// The header columns named in a message about a missing name field.
constexpr std::size_t kListedColumns = 12;

std::string LineText(int line) { return std::to_string(line) + " 行目: "; }

// The bytes of a UTF-8 or code page 932 text, whose separators, quotes and line ends are all
// single ASCII bytes (no byte of a code page 932 character is below 0x40).
struct CByteUnits {
    using Unit = char;
    std::string_view text;
    std::size_t size() const { return text.size(); }
    char operator[](std::size_t k) const { return text[k]; }
};

// The code units of a UTF-16 text in its byte order.
struct CUtf16Units {
    using Unit = char16_t;
    std::string_view bytes; // of an even length
    bool bigEndian = false;
    std::size_t size() const { return bytes.size() / 2; }
    char16_t operator[](std::size_t k) const
    {
        const auto first = static_cast<unsigned char>(bytes[2 * k]);
        const auto second = static_cast<unsigned char>(bytes[2 * k + 1]);
        return static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
};

bool IsLineEnd(char32_t c) { return c == '\n' || c == '\r'; }

// The line, from 1, of the unit at `offset`, counting CRLF, LF and CR alone as one line end each.
template <typename Units>
int LineAt(const Units& units, std::size_t offset)
{
    int line = 1;
    for (std::size_t k = 0; k < offset && k < units.size(); ++k) {
        if (units[k] == '\n') ++line;
        else if (units[k] == '\r' && !(k + 1 < units.size() && units[k + 1] == '\n')) ++line;
    }
    return line;
}

// The separator of the table: of comma, tab and semicolon the one the first line with more
// than separators and blanks has most of outside quotes, the comma when it has none.
template <typename Units>
char SeparatorOf(const Units& units)
{
    constexpr std::array<char, 3> kSeparators = {',', '\t', ';'};
    std::size_t k = 0;
    while (k < units.size()) {
        std::array<std::size_t, 3> counts{};
        bool content = false;
        bool quoted = false;
        for (; k < units.size() && (quoted || !IsLineEnd(units[k])); ++k) {
            const auto c = units[k];
            if (c == '"') quoted = !quoted;
            bool separator = false;
            for (std::size_t s = 0; s < kSeparators.size(); ++s)
                if (c == kSeparators[s]) {
                    separator = true;
                    if (!quoted) ++counts[s];
                }
            if (!separator && c != ' ') content = true;
        }
        if (content) {
            std::size_t best = 0;
            for (std::size_t s = 1; s < kSeparators.size(); ++s)
                if (counts[s] > counts[best]) best = s;
            return kSeparators[best];
        }
        while (k < units.size() && IsLineEnd(units[k])) ++k;
    }
    return ',';
}

template <typename Unit>
struct CsvRecord {
    int line = 0; // where the record starts, from 1
    std::size_t count = 0;
    std::vector<std::basic_string<Unit>> fields; // the first `count` are the record's; kept for their storage
    std::vector<bool> quoted;                    // of each field: it was in double quotes

    std::basic_string<Unit>& Add()
    {
        if (count == fields.size()) {
            fields.emplace_back();
            quoted.push_back(false);
        }
        quoted[count] = false;
        std::basic_string<Unit>& field = fields[count++];
        field.clear();
        return field;
    }

    bool IsBlank() const
    {
        for (std::size_t f = 0; f < count; ++f)
            if (std::any_of(fields[f].begin(), fields[f].end(), [](Unit c) { return c != ' ' && c != '\t'; })) return false;
        return true;
    }
};

// Splits the text into records one at a time, so that no more than one is held.
template <typename Units>
class CCsvSplitter {
public:
    using Unit = typename Units::Unit;

    CCsvSplitter(const Units& units, char separator) : units(units), separator(separator) {}

    // The next record; false at the end of the text, or with `problem` set when a quote is
    // left open or stands inside an unquoted field, or a field holds a NUL.
    bool Next(CsvRecord<Unit>& record, std::optional<ReadFailure>& problem)
    {
        const std::size_t n = units.size();
        if (k >= n) return false;
        record.line = line;
        record.count = 0;
        for (;;) {
            std::basic_string<Unit>& field = record.Add();
            if (k < n && units[k] == '"') {
                record.quoted[record.count - 1] = true;
                const int quoteLine = line;
                ++k;
                for (;;) {
                    if (k >= n) return Fail(problem, LineText(quoteLine) + "引用符 (\") が閉じられていません");
                    const Unit c = units[k];
                    if (c == '"') {
                        if (k + 1 < n && units[k + 1] == '"') {
                            field += c;
                            k += 2;
                            continue;
                        }
                        ++k;
                        break;
                    }
                    if (c == 0) return Fail(problem, NulText());
                    if (c == '\n' || (c == '\r' && !(k + 1 < n && units[k + 1] == '\n'))) ++line;
                    field += c;
                    ++k;
                }
                if (k < n && units[k] != separator && !IsLineEnd(units[k]))
                    return Fail(problem, LineText(line) + "引用符 (\") で囲んだ欄の後に文字があります");
            } else {
                for (; k < n && units[k] != separator && !IsLineEnd(units[k]); ++k) {
                    const Unit c = units[k];
                    if (c == '"') return Fail(problem, LineText(line) + "引用符 (\") は欄全体を囲むときだけ使えます");
                    if (c == 0) return Fail(problem, NulText());
                    field += c;
                }
            }
            if (k >= n) return true;
            if (units[k] == separator) {
                ++k;
                if (k >= n) {
                    record.Add(); // a last empty field
                    return true;
                }
                continue;
            }
            k += units[k] == '\r' && k + 1 < n && units[k + 1] == '\n' ? 2 : 1;
            ++line;
            return true;
        }
    }

private:
    bool Fail(std::optional<ReadFailure>& problem, ReadFailure failure)
    {
        problem = std::move(failure);
        return false;
    }

    // A NUL in a table read as bytes is what a UTF-16 table without its byte-order mark looks
    // like: a front end that can name the encoding says so.
    ReadFailure NulText() const
    {
        ReadFailure failure(LineText(line) + "欄に NUL 文字 (0x00) があります");
        if constexpr (std::is_same_v<Unit, char>) {
            failure.kind = ReadFailureKind::nulInField;
            failure.line = line;
        }
        return failure;
    }

    const Units& units;
    const char separator;
    std::size_t k = 0;
    int line = 1;
};

enum Column { kLat, kLon, kIcon, kVoice, kTime, kColumnCount };

constexpr std::array<std::span<const std::string_view>, kColumnCount> kColumnKeys = {kLatKeys, kLonKeys, kIconKeys,
                                                                                     kVoiceKeys, kTimeKeys};
constexpr std::array<std::string_view, kColumnCount> kColumnWords = {"緯度", "経度", "アイコン", "音声案内", "日時"};

// The key of `keys` a header cell is, if any.
std::optional<std::string_view> KeyOf(std::string_view cell, std::span<const std::string_view> keys)
{
    for (const std::string_view key : keys)
        if (IsFieldKey(cell, key)) return key;
    return std::nullopt;
}

std::string_view TrimmedBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<std::string> SetPosition(Point& point, std::string_view latText, std::string_view lonText)
{
    const std::optional<double> lat = ParseCoordinateText(latText, CoordinateAxis::latitude);
    if (!lat) return "緯度が 10 進の度でも度分秒でもありません: " + std::string(latText);
    const std::optional<double> lon = ParseCoordinateText(lonText, CoordinateAxis::longitude);
    if (!lon) return "経度が 10 進の度でも度分秒でもありません: " + std::string(lonText);
    if (!IsLatitudeOnGlobe(*lat)) return "緯度 " + std::string(latText) + " が ±90 度の範囲外です";
    if (!IsLongitudeOnGlobe(*lon)) return "経度 " + std::string(lonText) + " が ±180 度の範囲外です";
    point.latitude = *lat * kFineCountsPerDegree;
    point.longitude = *lon * kFineCountsPerDegree;
    return std::nullopt;
}

// A field in UTF-8; the encoding was checked on the whole text before.
template <typename Unit>
std::string FieldText(const std::basic_string<Unit>& field, TextEncoding encoding)
{
    if constexpr (std::is_same_v<Unit, char>) {
        return encoding == TextEncoding::cp932 ? Cp932ToUtf8(field) : field;
    } else {
        std::string text;
        std::size_t bad = 0;
        AppendUtf16AsUtf8(field, text, bad);
        return text;
    }
}

// The cells of the first record that is not blank, in UTF-8; nothing when there is none or the
// text cannot be split up to it.
template <typename Units>
std::optional<std::vector<std::string>> HeaderCells(const Units& units, char separator, TextEncoding encoding)
{
    CCsvSplitter<Units> splitter(units, separator);
    CsvRecord<typename Units::Unit> record;
    std::optional<ReadFailure> problem;
    while (splitter.Next(record, problem)) {
        if (record.IsBlank()) continue;
        std::vector<std::string> cells;
        for (std::size_t f = 0; f < record.count; ++f) cells.push_back(FieldText(record.fields[f], encoding));
        return cells;
    }
    return std::nullopt;
}

// Where the table's columns are.
struct CsvColumns {
    std::array<std::optional<std::size_t>, kColumnCount> of;
    std::vector<std::size_t> names; // the name columns in the order of preference
};

template <typename Units>
class CCsvTableReader {
public:
    using Unit = typename Units::Unit;

    CCsvTableReader(const Units& units, TextEncoding encoding, const PointReadOptions& options, const ITimeZone& zone)
        : units(units), encoding(encoding), options(options), zone(zone)
    {
    }

    std::optional<ReadFailure> Read(PointList& list)
    {
        CCsvSplitter<Units> splitter(units, SeparatorOf(units));
        CsvRecord<Unit> record;
        std::optional<ReadFailure> problem;
        bool found = false;
        while (!found && splitter.Next(record, problem)) found = !record.IsBlank();
        if (problem) return problem;
        if (!found) return "見出し行がありません (緯度と経度の列が必要です)";
        const int headerLine = record.line;
        const std::size_t width = record.count;
        std::vector<std::string> header;
        for (std::size_t f = 0; f < width; ++f) header.push_back(Text(record.fields[f]));
        CsvColumns columns;
        if (auto p = FindColumns(header, headerLine, columns)) return p;

        CPointKeeper keeper(options.keeping, list);
        std::size_t rows = 0; // of points, kept or not: an unnamed one is numbered by its row
        while (splitter.Next(record, problem)) {
            if (record.IsBlank()) continue;
            if (record.count != width)
                return LineText(record.line) + "欄の数 " + std::to_string(record.count) + " が見出し行の " +
                       std::to_string(width) + " と違います";
            Point point;
            bool emptyOnPurpose = false;
            std::optional<std::string> badIcon;
            if (auto p = ReadPoint(record, columns, point, emptyOnPurpose, badIcon)) return LineText(record.line) + *p;
            ++rows;
            const bool unnamedRow = point.name.empty() && !emptyOnPurpose;
            if (unnamedRow && unnamed++ == 0) firstUnnamed = UnnamedPointName(options.fileName, rows);
            if (!keeper.Keeps(point)) continue;
            point.origin = std::to_string(record.line) + " 行目";
            if (unnamedRow) point.name = UnnamedPointName(options.fileName, rows);
            if (badIcon) badIcons.Count(point, *badIcon);
            list.points.push_back(std::move(point));
        }
        if (problem) return problem;
        if (unnamed > 0) list.warnings.push_back(UnnamedPointsWarning(unnamed, firstUnnamed));
        badIcons.Warn(list);
        return std::nullopt;
    }

private:
    std::optional<ReadFailure> FindColumns(const std::vector<std::string>& header, int headerLine, CsvColumns& columns) const
    {
        std::array<std::string, kColumnCount> seen;
        for (std::size_t f = 0; f < header.size(); ++f) {
            for (std::size_t c = 0; c < kColumnCount; ++c) {
                const std::optional<std::string_view> key = KeyOf(header[f], kColumnKeys[c]);
                if (!key) continue;
                if (columns.of[c]) {
                    if (seen[c] == *key) return LineText(headerLine) + "見出し「" + seen[c] + "」が 2 つあります";
                    return LineText(headerLine) + "見出し「" + seen[c] + "」と「" + std::string(*key) + "」はどちらも" +
                           std::string(kColumnWords[c]) + "の列です";
                }
                columns.of[c] = f;
                seen[c] = *key;
            }
        }
        if (!columns.of[kLat] || !columns.of[kLon])
            return LineText(headerLine) +
                   "見出し行に緯度と経度の列がありません (緯度は lat, latitude, 緯度、経度は lon, lng, long, longitude, 経度。"
                   "最初の行は列の名前の行です)";
        if (!options.nameField.empty()) {
            for (std::size_t f = 0; f < header.size(); ++f)
                if (TrimmedBlanks(header[f]) == options.nameField) {
                    columns.names.push_back(f);
                    return std::nullopt;
                }
            std::string listed;
            for (std::size_t f = 0; f < header.size() && f < kListedColumns; ++f) listed += (f ? ", " : "") + header[f];
            if (header.size() > kListedColumns) listed += ", …";
            ReadFailure failure(LineText(headerLine) + "名前にする列「" + options.nameField + "」がありません (見出し: " + listed + ")");
            failure.kind = ReadFailureKind::missingNameField;
            failure.line = headerLine;
            failure.field = options.nameField;
            failure.columns = std::move(listed);
            return failure;
        }
        for (const std::string_view field : kNameFields) {
            std::optional<std::size_t> column;
            for (std::size_t f = 0; f < header.size(); ++f) {
                if (!IsFieldKey(header[f], field)) continue;
                if (column) return LineText(headerLine) + "見出し「" + std::string(field) + "」が 2 つあります";
                column = f;
            }
            if (column) columns.names.push_back(*column);
        }
        return std::nullopt;
    }

    // The point of a record; `emptyOnPurpose` when its name is the empty field in quotes ("")
    // that the CSV writer writes for a point that has no name, so that it comes back so, and
    // `badIcon` the icon text when it is no icon number.
    std::optional<std::string> ReadPoint(const CsvRecord<Unit>& record, const CsvColumns& columns, Point& point,
                                         bool& emptyOnPurpose, std::optional<std::string>& badIcon) const
    {
        const auto cell = [&](std::size_t f) { return std::string(WithoutFormulaGuard(Text(record.fields[f]))); };
        for (const std::size_t f : columns.names) {
            point.name = cell(f);
            if (!point.name.empty()) break;
        }
        emptyOnPurpose = point.name.empty() && columns.names.size() == 1 && record.quoted[columns.names.front()];
        if (auto p = SetPosition(point, cell(*columns.of[kLat]), cell(*columns.of[kLon]))) return p;
        if (columns.of[kIcon])
            if (const std::string text = cell(*columns.of[kIcon]); !text.empty() && !SetMapIcon(point, text))
                badIcon = text;
        if (columns.of[kVoice])
            if (const std::string text = cell(*columns.of[kVoice]); !text.empty())
                if (auto p = SetMapVoice(point, text)) return p;
        if (columns.of[kTime])
            if (const std::string text = cell(*columns.of[kTime]); !text.empty())
                if (auto p = SetMapTime(point, text, zone)) return p;
        return std::nullopt;
    }

    std::string Text(const std::basic_string<Unit>& field) const { return FieldText(field, encoding); }

    const Units& units;
    const TextEncoding encoding;
    const PointReadOptions& options;
    const ITimeZone& zone;
    std::size_t unnamed = 0;
    std::string firstUnnamed;
    CBadIcons badIcons;
};

// The first lone surrogate of a UTF-16 text; npos when there is none.
std::size_t FirstInvalidUtf16(const CUtf16Units& units)
{
    for (std::size_t k = 0; k < units.size(); ++k) {
        const char16_t unit = units[k];
        if (unit >= 0xDC00 && unit <= 0xDFFF) return k;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (k + 1 < units.size() && units[k + 1] >= 0xDC00 && units[k + 1] <= 0xDFFF) ++k;
            else return k;
        }
    }
    return std::string_view::npos;
}

std::string ByteAt(std::string_view text, std::size_t offset)
{
    return HexByteText(static_cast<unsigned char>(text[offset]));
}

// How the text of a table is to be read: its encoding, and the bytes after a byte-order mark.
struct TableText {
    TextEncoding encoding = TextEncoding::utf8;
    bool bigEndian = false; // of UTF-16
    std::string_view bytes;
};

// The encoding of the bytes, by their byte-order mark, by `wanted`, or else by what they are;
// why not when they are not of it.
std::optional<ReadFailure> FindEncoding(std::string_view bytes, TextEncoding wanted, TableText& text)
{
    const bool utf16Le = bytes.starts_with("\xFF\xFE");
    const bool utf16Be = bytes.starts_with("\xFE\xFF");
    if (wanted == TextEncoding::automatic) {
        if (bytes.starts_with(kUtf8ByteOrderMark)) wanted = TextEncoding::utf8;
        else if (utf16Le || utf16Be) wanted = TextEncoding::utf16;
    }
    text.encoding = wanted;
    text.bytes = bytes;
    switch (wanted) {
    case TextEncoding::utf16: {
        text.bigEndian = utf16Be || (!utf16Le && bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] != '\0');
        if (utf16Le || utf16Be) text.bytes.remove_prefix(2);
        if (text.bytes.size() % 2 != 0) return "UTF-16 のバイト数が奇数です (" + std::to_string(bytes.size()) + " バイト)";
        const CUtf16Units units{text.bytes, text.bigEndian};
        if (const std::size_t bad = FirstInvalidUtf16(units); bad != std::string_view::npos)
            return LineText(LineAt(units, bad)) + "UTF-16 として読めない単位 (対のないサロゲート) があります";
        return std::nullopt;
    }
    case TextEncoding::utf8:
        text.bytes = WithoutUtf8ByteOrderMark(text.bytes);
        if (const std::size_t bad = FirstInvalidUtf8(text.bytes); bad != std::string_view::npos)
            return LineText(LineAt(CByteUnits{text.bytes}, bad)) + "UTF-8 として読めないバイト " + ByteAt(text.bytes, bad) +
                   " があります";
        return std::nullopt;
    case TextEncoding::cp932:
        if (const std::size_t bad = FirstInvalidCp932(bytes); bad != std::string_view::npos)
            return LineText(LineAt(CByteUnits{bytes}, bad)) + "コードページ 932 (Shift_JIS) として読めないバイト " +
                   ByteAt(bytes, bad) + " があります";
        return std::nullopt;
    case TextEncoding::automatic:
        break;
    }
    const std::size_t notUtf8 = FirstInvalidUtf8(bytes);
    if (notUtf8 == std::string_view::npos) {
        text.encoding = TextEncoding::utf8;
        return std::nullopt;
    }
    const std::size_t notCp932 = FirstInvalidCp932(bytes);
    if (notCp932 == std::string_view::npos) {
        text.encoding = TextEncoding::cp932;
        return std::nullopt;
    }
    const CByteUnits units{bytes};
    ReadFailure failure("文字コードが UTF-8 でもコードページ 932 (Shift_JIS) でもありません: UTF-8 としては " +
                        std::to_string(LineAt(units, notUtf8)) + " 行目のバイト " + ByteAt(bytes, notUtf8) +
                        "、コードページ 932 としては " + std::to_string(LineAt(units, notCp932)) + " 行目のバイト " +
                        ByteAt(bytes, notCp932) + " が読めません");
    failure.kind = ReadFailureKind::unknownEncoding;
    failure.line = LineAt(units, std::min(notUtf8, notCp932));
    return failure;
}

} // namespace

std::optional<ReadFailure> CCsvReader::Read(std::string_view bytes, PointList& list)
{
    list = PointList{};
    list.source = PointFormat::csv;
    list.datum = Datum::wgs84;
    TableText text;
    if (auto problem = FindEncoding(bytes, options.encoding, text)) return problem;
    if (text.encoding == TextEncoding::utf16) {
        const CUtf16Units units{text.bytes, text.bigEndian};
        return CCsvTableReader<CUtf16Units>(units, text.encoding, options, zone).Read(list);
    }
    const CByteUnits units{text.bytes};
    return CCsvTableReader<CByteUnits>(units, text.encoding, options, zone).Read(list);
}

std::optional<std::vector<std::string>> CsvColumnNames(std::string_view bytes, TextEncoding encoding)
{
    TableText text;
    if (FindEncoding(bytes, encoding, text)) return std::nullopt;
    std::optional<std::vector<std::string>> cells;
    if (text.encoding == TextEncoding::utf16) {
        const CUtf16Units units{text.bytes, text.bigEndian};
        cells = HeaderCells(units, SeparatorOf(units), text.encoding);
    } else {
        const CByteUnits units{text.bytes};
        cells = HeaderCells(units, SeparatorOf(units), text.encoding);
    }
    if (!cells) return std::nullopt;
    // As a name field is matched: blanks around a column's name aside.
    std::vector<std::string> names;
    for (const std::string& cell : *cells)
        if (const std::string_view name = TrimmedBlanks(cell);
            !name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.emplace_back(name);
    return names;
}

namespace {

// True when the first line that is not blank is a header with a latitude and a longitude
// column, separated by tabs when `tabsOnly`. It reads no more than the start of a long file,
// as UTF-16 after its byte-order mark, else as UTF-8 or code page 932 (a cut character aside).
bool HasPointHeader(std::string_view bytes, bool tabsOnly)
{
    constexpr std::size_t kLookedAt = 64 * 1024;
    std::string_view start = bytes.substr(0, kLookedAt);
    TableText text;
    const bool utf16 = start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF");
    text.bigEndian = start.starts_with("\xFE\xFF");
    text.bytes = utf16 ? start.substr(2) : WithoutUtf8ByteOrderMark(start);
    if (utf16) text.bytes.remove_suffix(text.bytes.size() % 2);
    std::optional<std::vector<std::string>> header;
    const auto readHeader = [&](const auto& units, TextEncoding encoding) {
        const char separator = SeparatorOf(units);
        if (!tabsOnly || separator == '\t') header = HeaderCells(units, separator, encoding);
    };
    if (utf16) {
        readHeader(CUtf16Units{text.bytes, text.bigEndian}, TextEncoding::utf16);
    } else {
        readHeader(CByteUnits{text.bytes}, TextEncoding::utf8);
        if (header)
            for (std::string& cell : *header)
                if (FirstInvalidUtf8(cell) != std::string_view::npos) cell = Cp932ToUtf8(cell);
    }
    if (!header) return false;
    const auto has = [&](std::span<const std::string_view> keys) {
        return std::any_of(header->begin(), header->end(), [&](const std::string& cell) { return KeyOf(cell, keys).has_value(); });
    };
    return has(kLatKeys) && has(kLonKeys);
}

} // namespace

char FindSeparator(std::string_view text) { return SeparatorOf(CByteUnits{text}); }

bool LooksLikeTabSeparatedPoints(std::string_view bytes) { return HasPointHeader(bytes, true); }

bool LooksLikePointTable(std::string_view bytes) { return HasPointHeader(bytes, false); }

} // namespace tavrik

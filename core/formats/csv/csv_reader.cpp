#include "core/formats/csv/csv_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "core/formats/csv/csv_columns.h"
#include "core/formats/csv/csv_formula_guard.h"
#include "core/formats/map_point.h"
#include "core/geo/coordinate_degrees.h"
#include "core/geo/dms_degrees_text.h"
#include "core/geo/lat_lon.h"
#include "core/points/name_fields.h"
#include "core/points/point_naming.h"
#include "core/text/code_page_932.h"
#include "core/text/quoted_name.h"
#include "core/text/utf8.h"

namespace tavrik {

namespace {

// The header cells a message lists.
constexpr std::size_t kListedColumns = 12;
// The units of a cell the reader takes at most: far more than a device shows of a name (20) or
// a message quotes (60), so that a cell of megabytes costs no more memory than this.
constexpr std::size_t kCellUnits = 4096;
// The rows left out whose lines their warning names.
constexpr std::size_t kNamedRows = 5;
// The column names offered to choose from at most: a header of a million names is no table
// anyone picks a column of.
constexpr std::size_t kOfferedNames = 1000;
// The columns of the family of name fields (IsNameFamilyKey) a name is looked for in at most,
// after those of the list: far more than any table has.
constexpr std::size_t kFamilyColumns = 32;
// The start of a file that the content tests and the byte order of UTF-16 look at.
constexpr std::size_t kLookedAt = 64 * 1024;

std::string LineText(int line) { return std::to_string(line) + " 行目: "; }

// The bytes of a UTF-8 or code page 932 text, whose separators, quotes and line ends are all
// single ASCII bytes (no byte of a code page 932 character is below 0x40).
struct CByteUnits {
    using Unit = char;
    // A view, not a copy: the bytes must outlive these units and any splitter working on them.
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
        // The casts to unsigned char above keep bytes from 0x80 up from being sign-extended into
        // the other half. A comma stored as 2C 00 gives 0x002C in little-endian order, as 00 2C in
        // big-endian order.
        return static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
};

bool IsLineEnd(char32_t c) { return c == '\n' || c == '\r'; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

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

// One line of the text, as its separator is told: of the comma, the tab and the semicolon the
// one it has most of outside double quotes (the comma on a tie and when it has none), whether
// it holds more than those and blanks, and where the next line starts. A field in quotes may
// run over line ends, which `lines` counts with the line's own.
struct LineScan {
    char separator = ',';
    bool content = false;
    std::size_t next = 0;
    int lines = 0;
};

template <typename Units>
LineScan ScanLine(const Units& units, std::size_t k)
{
    constexpr std::array<char, 3> kSeparators = {',', '\t', ';'};
    std::array<std::size_t, 3> counts{};
    LineScan scan;
    bool quoted = false;
    bool fieldStart = true;
    const std::size_t n = units.size();
    for (; k < n; ++k) {
        const auto c = units[k];
        if (quoted) {
            if (c == '"') {
                if (k + 1 < n && units[k + 1] == '"') ++k;
                else quoted = false;
            } else if (c == '\n' || (c == '\r' && !(k + 1 < n && units[k + 1] == '\n'))) {
                ++scan.lines;
            }
            continue;
        }
        if (IsLineEnd(c)) break;
        bool separator = false;
        for (std::size_t s = 0; s < kSeparators.size(); ++s)
            if (c == kSeparators[s]) {
                ++counts[s];
                separator = true;
            }
        if (separator) {
            fieldStart = true;
            continue;
        }
        if (c == '"' && fieldStart) quoted = true;
        if (c != ' ') scan.content = true;
        fieldStart = false;
    }
    std::size_t best = 0;
    for (std::size_t s = 1; s < kSeparators.size(); ++s)
        if (counts[s] > counts[best]) best = s;
    scan.separator = kSeparators[best];
    if (k < n) {
        k += units[k] == '\r' && k + 1 < n && units[k + 1] == '\n' ? 2 : 1;
        ++scan.lines;
    }
    scan.next = k;
    return scan;
}

// The separator of the table: that of its first line with more than separators and blanks.
template <typename Units>
char SeparatorOf(const Units& units)
{
    for (std::size_t k = 0; k < units.size();) {
        const LineScan scan = ScanLine(units, k);
        if (scan.content) return scan.separator;
        k = scan.next;
    }
    return ',';
}

// A field of a record: where its text lies among the units (inside the quotes of a quoted one).
struct FieldSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool quoted = false;
    bool doubledQuotes = false; // its text holds "" for each quote

    bool Empty() const { return begin == end; }
};

// A record as the splitter tells it besides its fields.
struct RecordInfo {
    int line = 0;          // where the record starts, from 1
    std::size_t begin = 0; // its first unit
    std::size_t count = 0; // of its fields
    bool content = false;  // a field holds more than blanks
};

// Splits the text into records one at a time, each field handed over as a span of the text as it
// is split, so that a record of millions of fields costs no memory.
template <typename Units>
class CCsvSplitter {
public:
    using Unit = typename Units::Unit;

    CCsvSplitter(const Units& units, char separator, std::size_t start = 0, int line = 1)
        : units(units), separator(separator), k(start), line(line)
    {
        for (const char c : {separator, '\n', '\r', '"', '\0'}) special[static_cast<unsigned char>(c)] = true;
    }

    std::size_t Offset() const { return k; }
    int Line() const { return line; }

    // The next record, each of its fields given to `take(index, field)`; false at the end of the
    // text, or with `problem` set when a quote is left open or stands inside an unquoted field
    // (but for a seconds mark after a digit, as in 35°39'29.1"N), or a field holds a NUL.
    template <typename Take>
    bool Next(RecordInfo& record, Take&& take, std::optional<ReadFailure>& problem)
    {
        const std::size_t n = units.size();
        if (k >= n) return false;
        record = RecordInfo{line, k, 0, false};
        for (;;) {
            FieldSpan field;
            if (units[k] == '"') {
                field.quoted = true;
                const int quoteLine = line;
                field.begin = ++k;
                for (;;) {
                    while (k < n && !IsSpecial(units[k])) ++k;
                    if (k >= n) return Fail(problem, LineText(quoteLine) + "引用符 (\") が閉じられていません");
                    const Unit c = units[k];
                    if (c == '"') {
                        if (k + 1 < n && units[k + 1] == '"') {
                            field.doubledQuotes = true;
                            k += 2;
                            continue;
                        }
                        break;
                    }
                    if (c == 0) return Fail(problem, NulText());
                    if (c == '\n' || (c == '\r' && !(k + 1 < n && units[k + 1] == '\n'))) ++line;
                    ++k; // a line end, or the separator
                }
                field.end = k++;
                if (k < n && units[k] != separator && !IsLineEnd(units[k]))
                    return Fail(problem, LineText(line) + "引用符 (\") で囲んだ欄の後に文字があります");
            } else {
                field.begin = k;
                for (;; ++k) {
                    while (k < n && !IsSpecial(units[k])) ++k;
                    if (k >= n) break;
                    const Unit c = units[k];
                    if (c == separator || IsLineEnd(c)) break;
                    if (c == 0) return Fail(problem, NulText());
                    if (!(k > field.begin && units[k - 1] >= '0' && units[k - 1] <= '9'))
                        return Fail(problem, LineText(line) + "引用符 (\") は欄全体を囲むときだけ使えます");
                }
                field.end = k;
            }
            if (!record.content) record.content = field.doubledQuotes || HasMoreThanBlanks(field);
            take(record.count++, field);
            if (k >= n) return true;
            if (units[k] == separator) {
                if (++k >= n) {
                    take(record.count++, FieldSpan{n, n}); // a last empty field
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
    static bool Fail(std::optional<ReadFailure>& problem, ReadFailure failure)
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

    // A unit the scan of a field stops at: the separator, a line end, a quote or a NUL.
    bool IsSpecial(Unit c) const
    {
        if constexpr (std::is_same_v<Unit, char>) return special[static_cast<unsigned char>(c)];
        else return c < 0x80 && special[c];
    }

    bool HasMoreThanBlanks(const FieldSpan& field) const
    {
        for (std::size_t f = field.begin; f < field.end; ++f)
            if (units[f] != ' ' && units[f] != '\t') return true;
        return false;
    }

    const Units& units;
    const char separator;
    std::array<bool, 256> special{};
    std::size_t k;
    int line;
};

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsCp932Lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The end of the units of a cell that the reader takes: kCellUnits at most, not inside a
// character. `automatic`: bytes of a content test, UTF-8 or code page 932 cell by cell.
std::size_t TakenEnd(const CByteUnits& units, const FieldSpan& field, TextEncoding encoding)
{
    if (field.end - field.begin <= kCellUnits) return field.end;
    const std::size_t limit = field.begin + kCellUnits;
    if (encoding == TextEncoding::cp932) {
        std::size_t k = field.begin;
        while (true) {
            const std::size_t length = IsCp932Lead(static_cast<unsigned char>(units[k])) ? 2 : 1;
            if (k + length > limit) return k;
            k += length;
        }
    }
    std::size_t end = limit;
    while (end > field.begin && (static_cast<unsigned char>(units[end]) & 0xC0) == 0x80) --end;
    return end;
}

// The text of a field in UTF-8, a doubled quote of a quoted one as one, cut after kCellUnits
// units with "…"; the encoding was checked on the whole text before.
std::string CellText(const CByteUnits& units, const FieldSpan& field, TextEncoding encoding)
{
    const std::size_t end = TakenEnd(units, field, encoding);
    std::string_view text = units.text.substr(field.begin, end - field.begin);
    const auto decoded = [encoding](std::string_view part) {
        if (encoding == TextEncoding::cp932 || (encoding == TextEncoding::automatic && !IsValidUtf8(part)))
            return Cp932ToUtf8(part);
        return std::string(part);
    };
    std::string out;
    if (!field.doubledQuotes) {
        out = decoded(text);
    } else {
        for (;;) {
            const std::size_t pair = text.find("\"\"");
            if (pair == std::string_view::npos) {
                out += decoded(text);
                break;
            }
            out += decoded(text.substr(0, pair + 1));
            text.remove_prefix(pair + 2);
        }
    }
    if (end < field.end) out += "…";
    return out;
}

std::string CellText(const CUtf16Units& units, const FieldSpan& field, TextEncoding)
{
    // A pair of surrogates that the cut parts is left out whole, as the text is valid.
    const std::size_t end = field.begin + std::min(field.end - field.begin, kCellUnits);
    std::string out;
    for (std::size_t k = field.begin; k < end; ++k) {
        const char16_t unit = units[k];
        if (unit < 0x80) {
            out += static_cast<char>(unit);
            if (unit == '"' && field.doubledQuotes) ++k;
        } else if (IsHighSurrogate(unit) && k + 1 < end && IsLowSurrogate(units[k + 1])) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[k + 1] - 0xDC00));
            ++k;
        } else if (!IsHighSurrogate(unit) && !IsLowSurrogate(unit)) {
            AppendUtf8(out, unit);
        }
    }
    if (end < field.end) out += "…";
    return out;
}

// The text of a field as CellText gives it, as a view of the bytes themselves where they are
// that text already, else of `scratch`: a number in a table costs no copy.
std::string_view CellView(const CByteUnits& units, const FieldSpan& field, TextEncoding encoding, std::string& scratch)
{
    if (!field.doubledQuotes && field.end - field.begin <= kCellUnits) {
        const std::string_view text = units.text.substr(field.begin, field.end - field.begin);
        if (encoding == TextEncoding::utf8 || IsAscii(text) || (encoding == TextEncoding::automatic && IsValidUtf8(text)))
            return text;
    }
    scratch = CellText(units, field, encoding);
    return scratch;
}

std::string_view CellView(const CUtf16Units& units, const FieldSpan& field, TextEncoding encoding, std::string& scratch)
{
    scratch = CellText(units, field, encoding);
    return scratch;
}

// The values index kColumnKeys, kColumnWords and CsvColumns::of, so a new column needs its entry
// at the same place in both tables and must come before kColumnCount.
enum Column { kLat, kLon, kIcon, kVoice, kTime, kColumnCount };

constexpr std::array<std::span<const std::string_view>, kColumnCount> kColumnKeys = {kLatKeys, kLonKeys, kIconKeys,
                                                                                     kVoiceKeys, kTimeKeys};
constexpr std::array<std::string_view, kColumnCount> kColumnWords = {"緯度", "経度", "アイコン", "音声案内", "日時"};

// The key of `keys` a header cell is, if any.
std::optional<std::string_view> KeyOf(std::string_view cell, std::span<const std::string_view> keys)
{
    // Returns the spelling from the table and not the cell's own, which lets FindColumns tell the
    // same key given twice from two different keys for one column.
    for (const std::string_view key : keys)
        if (IsFieldKey(cell, key)) return key;
    return std::nullopt;
}

std::string Joined(std::span<const std::string_view> words)
{
    std::string text;
    for (const std::string_view word : words) text += (text.empty() ? "" : ", ") + std::string(word);
    return text;
}

std::string NoCoordinateColumnsText()
{
    return "見出し行に緯度と経度の列がありません (緯度は " + Joined(kLatKeys) + "、経度は " + Joined(kLonKeys) +
           "。見出し行は初めの " + std::to_string(kHeaderSearchLines) + " 行のうち、緯度と経度の列のある行です)";
}

// Where the table's columns are.
struct CsvColumns {
    std::array<std::optional<std::size_t>, kColumnCount> of;
    std::vector<std::size_t> names; // the name columns in the order of preference
    std::size_t width = 0;          // the header's fields
    std::string listed;             // the header's first cells as messages list them
};

// The cells of a header line as they are split: the columns they name, and what is wrong with
// them, so that no cell is kept.
template <typename Units>
class CHeaderCells {
public:
    CHeaderCells(const Units& units, TextEncoding encoding, std::string_view nameField)
        : units(units), encoding(encoding), nameField(nameField)
    {
    }

    void Add(std::size_t index, const FieldSpan& field)
    {
        width = index + 1;
        if (index == kListedColumns) listed += ", …";
        if (field.Empty() && index >= kListedColumns) return;
        const std::string_view text = CellView(units, field, encoding, scratch);
        if (index < kListedColumns) listed += (index ? ", " : "") + CutForMessage(text);
        if (text.empty()) return;
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            const std::optional<std::string_view> key = KeyOf(text, kColumnKeys[c]);
            if (!key) continue;
            if (!of[c]) {
                of[c] = index;
                seen[c] = *key;
            } else if (!problem) {
                problem = seen[c] == *key ? "見出し「" + std::string(seen[c]) + "」が 2 つあります"
                                          : "見出し「" + std::string(seen[c]) + "」と「" + std::string(*key) + "」はどちらも" +
                                                std::string(kColumnWords[c]) + "の列です";
            }
        }
        if (!nameField.empty()) {
            if (!chosen && WithoutKeyBlanks(text) == nameField) chosen = index;
            return;
        }
        bool listedName = false;
        for (std::size_t f = 0; f < kNameFields.size(); ++f) {
            if (!IsFieldKey(text, kNameFields[f])) continue;
            listedName = true;
            if (!named[f]) named[f] = index;
            else if (!nameProblem) nameProblem = "見出し「" + std::string(kNameFields[f]) + "」が 2 つあります";
        }
        if (!listedName && family.size() < kFamilyColumns && IsNameFamilyKey(text)) family.push_back(index);
    }

    bool HasPosition() const { return of[kLat] && of[kLon]; }

    // The columns of the table, or why this header (of `line`) cannot be read.
    std::optional<ReadFailure> Columns(int line, CsvColumns& columns) const
    {
        if (problem) return LineText(line) + *problem;
        if (!HasPosition()) return LineText(line) + NoCoordinateColumnsText();
        columns.of = of;
        columns.width = width;
        columns.listed = listed;
        if (!nameField.empty()) {
            if (chosen) {
                columns.names = {*chosen};
                return std::nullopt;
            }
            ReadFailure failure(LineText(line) + "名前にする列「" + std::string(nameField) + "」がありません (見出し: " +
                                listed + ")");
            failure.kind = ReadFailureKind::missingNameField;
            failure.line = line;
            failure.field = nameField;
            failure.columns = listed;
            return failure;
        }
        if (nameProblem) return LineText(line) + *nameProblem;
        for (const std::optional<std::size_t>& column : named)
            if (column) columns.names.push_back(*column);
        columns.names.insert(columns.names.end(), family.begin(), family.end());
        return std::nullopt;
    }

private:
    const Units& units;
    const TextEncoding encoding;
    const std::string_view nameField;
    std::string scratch;
    std::size_t width = 0;
    std::string listed;
    std::array<std::optional<std::size_t>, kColumnCount> of;
    std::array<std::string_view, kColumnCount> seen;
    std::optional<std::string> problem;
    std::optional<std::size_t> chosen;
    std::array<std::optional<std::size_t>, kNameFields.size()> named;
    std::vector<std::size_t> family;
    std::optional<std::string> nameProblem;
};

// The header of a table: the first of its first kHeaderSearchLines lines with content that has a
// latitude and a longitude column, split by the separator it has most of.
struct HeaderSearch {
    bool found = false;
    char separator = ',';
    std::size_t begin = 0; // of the header, or of the first line with content when none was found
    int line = 0;          // 0: the text has no line with content
    std::size_t next = 0;  // the first unit after the header, and its line
    int nextLine = 0;
    CsvColumns columns;
    std::optional<ReadFailure> failure; // why the table cannot be read by its header
};

template <typename Units>
HeaderSearch FindHeader(const Units& units, TextEncoding encoding, std::string_view nameField)
{
    HeaderSearch search;
    std::size_t k = 0;
    int line = 1;
    for (int tried = 0; k < units.size() && tried < kHeaderSearchLines;) {
        const LineScan scan = ScanLine(units, k);
        if (!scan.content) {
            k = scan.next;
            line += scan.lines;
            continue;
        }
        ++tried;
        CCsvSplitter<Units> splitter(units, scan.separator, k, line);
        CHeaderCells<Units> cells(units, encoding, nameField);
        RecordInfo record;
        std::optional<ReadFailure> problem;
        splitter.Next(record, [&cells](std::size_t f, const FieldSpan& field) { cells.Add(f, field); }, problem);
        if (!problem && cells.HasPosition()) {
            search = HeaderSearch{true, scan.separator, k, line, splitter.Offset(), splitter.Line(), {}, {}};
            search.failure = cells.Columns(line, search.columns);
            return search;
        }
        if (search.line == 0) {
            search.separator = scan.separator;
            search.begin = k;
            search.line = line;
            search.failure = problem ? problem : cells.Columns(line, search.columns);
        }
        k = problem ? scan.next : splitter.Offset();
        line = problem ? line + scan.lines : splitter.Line();
    }
    if (search.line == 0) search.failure = "見出し行がありません (緯度と経度の列が必要です)";
    return search;
}

// What spreadsheets leave in the cells of rows that hold no place: a dash of some kind, alone
// or repeated.
constexpr std::array<char32_t, 12> kPlaceholderCharacters = {
    U'-', U'‐', U'‑', U'‒', U'–', U'—', U'―', U'−', U'─', U'ー', U'ｰ', U'－',
};

// The cell's text without the blanks around it, the ideographic space among them.
std::string_view TrimmedCell(std::string_view text)
{
    constexpr std::string_view kIdeographicSpace = "\u3000";
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1), trimmed = true;
        if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1), trimmed = true;
        if (text.starts_with(kIdeographicSpace)) text.remove_prefix(kIdeographicSpace.size()), trimmed = true;
        if (text.ends_with(kIdeographicSpace)) text.remove_suffix(kIdeographicSpace.size()), trimmed = true;
    }
    return text;
}

bool IsPlaceholder(std::string_view text)
{
    for (std::size_t k = 0; k < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(text, k, c);
        if (length == 0 || std::find(kPlaceholderCharacters.begin(), kPlaceholderCharacters.end(), c) ==
                               kPlaceholderCharacters.end())
            return false;
        k += length;
    }
    return !text.empty();
}

// The rows whose latitude or longitude cannot be read, for one warning: how many, the lines of
// the first, and why the first.
class CUnreadableRows {
public:
    void Count(int line, std::string why)
    {
        if (count++ < kNamedRows) lines.push_back(line);
        if (first.empty()) first = LineText(line) + why;
    }

    void Warn(PointList& list, std::size_t placeholderRows) const
    {
        if (count == 0) return;
        std::string named;
        for (const int line : lines) named += (named.empty() ? "" : "、") + std::to_string(line);
        std::string text = "緯度か経度を読めない " + std::to_string(count) + " 行を読み飛ばします: " + named + " 行目" +
                           (count > lines.size() ? " ほか" : "") + " (" + first + ")";
        if (placeholderRows > 0)
            text += "。ほかに「―」などの記号だけの行が " + std::to_string(placeholderRows) + " 行あります";
        list.warnings.push_back({-1, "position", 0, std::move(text)});
    }

private:
    std::size_t count = 0;
    std::vector<int> lines;
    std::string first;
};

std::optional<std::string> SetPosition(Point& point, std::string_view latText, std::string_view lonText)
{
    if (latText.empty()) return std::string("緯度が空です");
    const std::optional<double> lat = ParseCoordinateText(latText, CoordinateAxis::latitude);
    if (!lat) return "緯度が 10 進の度でも度分秒でもありません: " + CutForMessage(latText);
    if (lonText.empty()) return std::string("経度が空です");
    const std::optional<double> lon = ParseCoordinateText(lonText, CoordinateAxis::longitude);
    if (!lon) return "経度が 10 進の度でも度分秒でもありません: " + CutForMessage(lonText);
    if (!IsLatitudeOnGlobe(*lat)) return "緯度 " + CutForMessage(latText) + " が ±90 度の範囲外です";
    if (!IsLongitudeOnGlobe(*lon)) return "経度 " + CutForMessage(lonText) + " が ±180 度の範囲外です";
    point.latitude = *lat * kFineCountsPerDegree;
    point.longitude = *lon * kFineCountsPerDegree;
    return std::nullopt;
}

// A column a record's field is taken from, into its slot: the slots of Column, then the name
// columns in their order.
struct TakenColumn {
    std::size_t column;
    std::size_t slot;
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
        const HeaderSearch header = FindHeader(units, encoding, options.nameField);
        if (header.failure) return header.failure;
        const CsvColumns& columns = header.columns;
        std::vector<TakenColumn> taken;
        for (std::size_t c = 0; c < kColumnCount; ++c)
            if (columns.of[c]) taken.push_back({*columns.of[c], c});
        for (std::size_t n = 0; n < columns.names.size(); ++n) taken.push_back({columns.names[n], kColumnCount + n});
        std::stable_sort(taken.begin(), taken.end(), [](const TakenColumn& a, const TakenColumn& b) { return a.column < b.column; });
        std::vector<FieldSpan> cells(kColumnCount + columns.names.size());

        CCsvSplitter<Units> splitter(units, header.separator, header.next, header.nextLine);
        CPointKeeper keeper(options.keeping, list);
        RecordInfo record;
        std::optional<ReadFailure> problem;
        std::size_t next = 0;
        const auto take = [&](std::size_t f, const FieldSpan& field) {
            while (next < taken.size() && taken[next].column == f) cells[taken[next++].slot] = field;
        };
        std::string latScratch, lonScratch;
        std::size_t rows = 0; // of points, kept or not: an unnamed one is numbered by its row among them
        for (;;) {
            next = 0;
            std::fill(cells.begin(), cells.end(), FieldSpan{});
            if (!splitter.Next(record, take, problem)) break;
            if (!record.content) continue;
            if (record.count != columns.width) {
                if (HoldsOnlyPlaceholders(record, header.separator)) {
                    ++placeholderRows;
                    continue;
                }
                return LineText(record.line) + "欄の数 " + std::to_string(record.count) + " が見出し行の " +
                       std::to_string(columns.width) + " と違います";
            }
            Point point;
            const std::string_view lat = WithoutFormulaGuard(CellView(units, cells[kLat], encoding, latScratch));
            const std::string_view lon = WithoutFormulaGuard(CellView(units, cells[kLon], encoding, lonScratch));
            if (std::optional<std::string> why = SetPosition(point, lat, lon)) {
                if (HoldsOnlyPlaceholders(record, header.separator)) ++placeholderRows;
                else unreadable.Count(record.line, std::move(*why));
                continue;
            }
            ++rows;
            if (!keeper.Keeps(point)) continue;
            point.origin = std::to_string(record.line) + " 行目";
            bool emptyOnPurpose = false;
            std::optional<std::string> badIcon;
            if (auto p = ReadRest(cells, columns, point, emptyOnPurpose, badIcon)) return LineText(record.line) + *p;
            if (point.name.empty() && !emptyOnPurpose) {
                point.name = UnnamedPointName(options.fileName, rows);
                if (unnamed++ == 0) firstUnnamed = point.name;
            }
            if (badIcon) badIcons.Count(point, *badIcon);
            list.points.push_back(std::move(point));
        }
        if (problem) return problem;
        if (unnamed > 0) {
            if (columns.names.empty()) {
                list.warnings.push_back({-1, "name", 0,
                                         "見出しに名前の列がないため、地点 " + std::to_string(unnamed) + " 個に" +
                                             QuotedName(firstUnnamed) + "のように、ファイルの名前と番号を名前にします (見出し: " +
                                             columns.listed + ")",
                                         FileWarningKind::noNameColumn});
            } else {
                list.warnings.push_back(UnnamedPointsWarning(unnamed, firstUnnamed));
            }
        }
        badIcons.Warn(list);
        unreadable.Warn(list, placeholderRows);
        return std::nullopt;
    }

private:
    // A field's text without the apostrophe the CSV writer guards a formula with (csv_formula_guard.h).
    std::string Text(const FieldSpan& field) const
    {
        std::string text = CellText(units, field, encoding);
        text.erase(0, text.size() - WithoutFormulaGuard(text).size());
        return text;
    }

    // The same as a view, of the bytes themselves or of `scratch`.
    std::string_view View(const FieldSpan& field, std::string& scratch) const
    {
        return WithoutFormulaGuard(CellView(units, field, encoding, scratch));
    }

    // The rest of a point from its record once it is kept: its name, `emptyOnPurpose` when that is
    // the empty field in quotes ("") that the CSV writer writes for a point that has no name, so
    // that it comes back so; icon, voice and time, `badIcon` the icon text when it is no icon number.
    std::optional<std::string> ReadRest(const std::vector<FieldSpan>& cells, const CsvColumns& columns, Point& point,
                                        bool& emptyOnPurpose, std::optional<std::string>& badIcon) const
    {
        for (std::size_t n = 0; n < columns.names.size(); ++n) {
            point.name = Text(cells[kColumnCount + n]);
            if (!point.name.empty()) break;
        }
        emptyOnPurpose = point.name.empty() && columns.names.size() == 1 && cells[kColumnCount].quoted;
        std::string scratch;
        if (columns.of[kIcon])
            if (const std::string_view text = View(cells[kIcon], scratch); !text.empty() && !SetMapIcon(point, text))
                badIcon = std::string(text);
        if (columns.of[kVoice])
            if (const std::string_view text = View(cells[kVoice], scratch); !text.empty())
                if (auto p = SetMapVoice(point, text)) return p;
        if (columns.of[kTime])
            if (const std::string_view text = View(cells[kTime], scratch); !text.empty())
                if (auto p = SetMapTime(point, text, zone)) return p;
        return std::nullopt;
    }

    // True when every field of the record is empty but for blanks and placeholders: a row a
    // spreadsheet left, which is no point. The record is split once more, which only rows
    // without a position need.
    bool HoldsOnlyPlaceholders(const RecordInfo& record, char separator) const
    {
        CCsvSplitter<Units> again(units, separator, record.begin, record.line);
        RecordInfo info;
        std::optional<ReadFailure> problem;
        bool other = false;
        again.Next(info,
                   [&](std::size_t, const FieldSpan& field) {
                       if (other || field.Empty()) return;
                       const std::string text = CellText(units, field, encoding);
                       const std::string_view trimmed = TrimmedCell(text);
                       other = !trimmed.empty() && !IsPlaceholder(trimmed);
                   },
                   problem);
        return !other;
    }

    const Units& units;
    const TextEncoding encoding;
    const PointReadOptions& options;
    const ITimeZone& zone;
    std::size_t unnamed = 0;
    std::string firstUnnamed;
    CBadIcons badIcons;
    CUnreadableRows unreadable;
    std::size_t placeholderRows = 0;
};

// The first lone surrogate of a UTF-16 text; npos when there is none.
std::size_t FirstInvalidUtf16(const CUtf16Units& units)
{
    for (std::size_t k = 0; k < units.size(); ++k) {
        const char16_t unit = units[k];
        if (IsLowSurrogate(unit)) return k;
        if (IsHighSurrogate(unit)) {
            if (k + 1 < units.size() && IsLowSurrogate(units[k + 1])) ++k;
            else return k;
        }
    }
    return std::string_view::npos;
}

std::string ByteAt(std::string_view text, std::size_t offset)
{
    return HexByteText(static_cast<unsigned char>(text[offset]));
}

// The byte order of UTF-16 without a byte-order mark, told by its zeros: the high byte of ASCII,
// which every table has in its separators and line ends, is zero. True for big-endian.
bool ZerosSayBigEndian(std::string_view bytes)
{
    std::size_t even = 0, odd = 0;
    const std::size_t end = std::min(bytes.size(), kLookedAt);
    for (std::size_t k = 0; k < end; ++k)
        if (bytes[k] == '\0') ++(k % 2 == 0 ? even : odd);
    return even > odd;
}

// Whether bytes without a byte-order mark look like UTF-16: zeros, mostly at one of the two
// positions of the units. The byte order when they do.
std::optional<bool> Utf16ByZeros(std::string_view bytes)
{
    std::size_t even = 0, odd = 0;
    const std::size_t end = std::min(bytes.size(), kLookedAt) & ~std::size_t{1};
    for (std::size_t k = 0; k < end; ++k)
        if (bytes[k] == '\0') ++(k % 2 == 0 ? even : odd);
    const std::size_t units = end / 2;
    if (even + odd == 0 || std::max(even, odd) * 8 < units || std::max(even, odd) < 4 * std::min(even, odd)) return std::nullopt;
    return even > odd;
}

// The offset of the first character beyond ASCII on the first line that is well-formed UTF-8
// and has one; npos when there is none.
std::size_t FirstUtf8Line(std::string_view bytes)
{
    const char lineEnd = bytes.find('\n') != std::string_view::npos ? '\n' : '\r';
    for (std::size_t start = 0; start < bytes.size();) {
        const void* found = std::memchr(bytes.data() + start, lineEnd, bytes.size() - start);
        const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) : bytes.size();
        const std::string_view line = bytes.substr(0, end);
        std::size_t first = std::string_view::npos;
        bool valid = true;
        for (std::size_t k = start; k < end && valid;) {
            if (static_cast<unsigned char>(line[k]) < 0x80) {
                ++k;
                continue;
            }
            char32_t c = 0;
            const std::size_t length = DecodeUtf8At(line, k, c);
            if (first == std::string_view::npos) first = k;
            valid = length != 0;
            k += length;
        }
        if (valid && first != std::string_view::npos) return first;
        start = end + 1;
    }
    return std::string_view::npos;
}

// Whether each line of the text is UTF-8 or code page 932.
bool EachLineIsUtf8OrCp932(std::string_view bytes)
{
    const char lineEnd = bytes.find('\n') != std::string_view::npos ? '\n' : '\r';
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = std::min(bytes.find(lineEnd, start), bytes.size());
        const std::string_view line = bytes.substr(start, end - start);
        if (!IsValidUtf8(line) && FirstInvalidCp932(line) != std::string_view::npos) return false;
        start = end + 1;
    }
    return true;
}

// A text put together from files of UTF-8 and of code page 932, which read as either would
// show the other's lines as mojibake: why it is refused, at the first line of the encoding
// that the text does not start in. Nothing when the text has no line of UTF-8 beyond ASCII,
// or has lines of neither encoding (which the check of its encoding names).
std::optional<ReadFailure> MixedEncodings(std::string_view bytes)
{
    const std::size_t utf8 = FirstUtf8Line(bytes);
    if (utf8 == std::string_view::npos) return std::nullopt;
    const std::size_t notUtf8 = FirstInvalidUtf8(bytes);
    const CByteUnits units{bytes};
    const int utf8Line = LineAt(units, utf8);
    constexpr std::string_view kCp932 = "コードページ 932 (Shift_JIS)";
    ReadFailure failure;
    failure.line = utf8Line;
    if (notUtf8 == std::string_view::npos) { // code page 932 named for a text of UTF-8
        failure.text = LineText(utf8Line) + "UTF-8 の文字があります。" + std::string(kCp932) + " としては読めません";
        return failure;
    }
    if (!EachLineIsUtf8OrCp932(bytes)) return std::nullopt;
    const int cp932Line = LineAt(units, notUtf8);
    if (utf8Line < cp932Line) {
        failure.line = cp932Line;
        failure.text = LineText(cp932Line) + std::string(kCp932) + " の文字があります。" + std::to_string(utf8Line) +
                       " 行目などの UTF-8 の行と混じったファイルは読めません";
    } else {
        failure.text = LineText(utf8Line) + "UTF-8 の文字があります。" + std::to_string(cp932Line) + " 行目などの" +
                       std::string(kCp932) + " の行と混じったファイルは読めません";
    }
    return failure;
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
        text.bigEndian = utf16Be || (!utf16Le && ZerosSayBigEndian(bytes));
        if (utf16Le || utf16Be) text.bytes.remove_prefix(2);
        if (text.bytes.size() % 2 != 0) return "UTF-16 のバイト数が奇数です (" + std::to_string(bytes.size()) + " バイト)";
        const CUtf16Units units{text.bytes, text.bigEndian};
        if (const std::size_t bad = FirstInvalidUtf16(units); bad != std::string_view::npos)
            return LineText(LineAt(units, bad)) + "UTF-16 として読めない単位 (対のないサロゲート) があります";
        return std::nullopt;
    }
    case TextEncoding::utf8:
        text.bytes = WithoutUtf8ByteOrderMark(text.bytes);
        if (const std::size_t bad = FirstInvalidUtf8(text.bytes); bad != std::string_view::npos) {
            if (auto mixed = MixedEncodings(text.bytes)) return mixed;
            return LineText(LineAt(CByteUnits{text.bytes}, bad)) + "UTF-8 として読めないバイト " + ByteAt(text.bytes, bad) +
                   " があります";
        }
        return std::nullopt;
    case TextEncoding::cp932:
        if (auto mixed = MixedEncodings(bytes)) return mixed;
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
    if (auto mixed = MixedEncodings(bytes)) return mixed;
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

// The names of the cells of the header (or of the first line with content when there is none),
// without the blanks around them, empty and repeated names left out.
template <typename Units>
std::vector<std::string> HeaderNames(const Units& units, TextEncoding encoding)
{
    const HeaderSearch header = FindHeader(units, encoding, {});
    std::vector<std::string> names;
    if (header.line == 0) return names;
    CCsvSplitter<Units> splitter(units, header.separator, header.begin, header.line);
    RecordInfo record;
    std::optional<ReadFailure> problem;
    std::unordered_set<std::string> seen;
    std::string scratch;
    splitter.Next(record,
                  [&](std::size_t, const FieldSpan& field) {
                      if (field.Empty() || names.size() == kOfferedNames) return;
                      const std::string_view name = WithoutKeyBlanks(CellView(units, field, encoding, scratch));
                      if (!name.empty() && seen.emplace(name).second) names.emplace_back(name);
                  },
                  problem);
    return names;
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
    if (text.encoding == TextEncoding::utf16) return HeaderNames(CUtf16Units{text.bytes, text.bigEndian}, text.encoding);
    return HeaderNames(CByteUnits{text.bytes}, text.encoding);
}

namespace {

// True when the header is found among the first lines, separated by tabs when `tabsOnly`. It
// reads no more than the start of a long file, as UTF-16 after its byte-order mark or by its
// zeros, else each cell as UTF-8 or code page 932 (a cut character aside).
bool HasPointHeader(std::string_view bytes, bool tabsOnly)
{
    std::string_view start = bytes.substr(0, kLookedAt);
    const bool utf16Le = start.starts_with("\xFF\xFE");
    const bool utf16Be = start.starts_with("\xFE\xFF");
    std::optional<bool> utf16BigEndian;
    if (utf16Le || utf16Be) {
        utf16BigEndian = utf16Be;
        start.remove_prefix(2);
    } else {
        utf16BigEndian = Utf16ByZeros(start);
    }
    HeaderSearch header;
    if (utf16BigEndian) {
        start.remove_suffix(start.size() % 2);
        header = FindHeader(CUtf16Units{start, *utf16BigEndian}, TextEncoding::utf16, {});
    } else {
        header = FindHeader(CByteUnits{WithoutUtf8ByteOrderMark(start)}, TextEncoding::automatic, {});
    }
    return header.found && (!tabsOnly || header.separator == '\t');
}

} // namespace

char FindSeparator(std::string_view text) { return SeparatorOf(CByteUnits{text}); }

bool LooksLikeTabSeparatedPoints(std::string_view bytes) { return HasPointHeader(bytes, true); }

bool LooksLikePointTable(std::string_view bytes) { return HasPointHeader(bytes, false); }

} // namespace tavrik

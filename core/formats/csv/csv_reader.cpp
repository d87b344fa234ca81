#include "core/formats/csv/csv_reader.h"

#include <array>

#include "core/formats/map_point.h"
#include "core/points/point_fields.h"
#include "core/points/voice_table.h"
#include "platform/path_split.h"

namespace tavrik {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string LineText(int line) { return std::to_string(line) + " 行目: "; }

// A column's name as matched: without blanks around it, in lower case.
std::string ColumnKey(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return AsciiLower(text);
}

enum Column { kName, kLat, kLon, kIcon, kVoice, kTime, kColumnCount };
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {"name", "lat", "lon", "icon", "voice", "time"};

} // namespace

std::optional<std::string> SplitCsv(std::string_view text, std::vector<CsvRecord>& records)
{
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    int line = 1;
    std::size_t k = 0;
    while (k < text.size()) {
        CsvRecord record{line, {}};
        std::string field;
        bool recordEnded = false;
        while (!recordEnded) {
            field.clear();
            if (k < text.size() && text[k] == '"') {
                const int quoteLine = line;
                ++k;
                for (;;) {
                    if (k >= text.size()) return LineText(quoteLine) + "引用符 (\") が閉じられていません";
                    if (text[k] == '"') {
                        if (k + 1 < text.size() && text[k + 1] == '"') {
                            field += '"';
                            k += 2;
                            continue;
                        }
                        ++k;
                        break;
                    }
                    if (text[k] == '\n') ++line;
                    field += text[k++];
                }
                if (k < text.size() && text[k] != ',' && text[k] != '\n' && !(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n'))
                    return LineText(line) + "引用符 (\") で囲んだ欄の後に文字があります";
            } else {
                while (k < text.size() && text[k] != ',' && text[k] != '\n' &&
                       !(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) {
                    if (text[k] == '"') return LineText(line) + "引用符 (\") は欄全体を囲むときだけ使えます";
                    field += text[k++];
                }
            }
            record.fields.push_back(field);
            if (k >= text.size()) {
                recordEnded = true;
            } else if (text[k] == ',') {
                ++k;
                if (k >= text.size()) record.fields.emplace_back(); // a last empty field
                recordEnded = k >= text.size();
            } else {
                k += text[k] == '\r' ? 2 : 1;
                ++line;
                recordEnded = true;
            }
        }
        records.push_back(std::move(record));
    }
    return std::nullopt;
}

std::optional<std::string> CCsvReader::Read(std::string_view bytes, PointList& list)
{
    list = PointList{};
    list.source = PointFormat::csv;
    list.datum = Datum::wgs84;
    std::vector<CsvRecord> records;
    if (auto problem = SplitCsv(bytes, records)) return problem;
    if (records.empty()) return "見出し行がありません (name, lat, lon の列が必要です)";

    std::array<std::optional<std::size_t>, kColumnCount> columns;
    const CsvRecord& header = records.front();
    for (std::size_t k = 0; k < header.fields.size(); ++k) {
        const std::string name = ColumnKey(header.fields[k]);
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            if (name != kColumnNames[c]) continue;
            if (columns[c]) return LineText(header.line) + "見出し「" + name + "」が 2 つあります";
            columns[c] = k;
        }
    }
    if (!columns[kName] || !columns[kLat] || !columns[kLon])
        return LineText(header.line) + "見出し行に name, lat, lon の列がありません (1 行目は列の名前の行です)";

    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& row = records[r];
        if (row.fields.size() == 1 && row.fields.front().empty()) continue; // an empty line
        if (row.fields.size() != header.fields.size())
            return LineText(row.line) + "欄の数 " + std::to_string(row.fields.size()) + " が見出し行の " +
                   std::to_string(header.fields.size()) + " と違います";
        const auto cell = [&](Column c) -> const std::string& { return row.fields[*columns[c]]; };
        Point point;
        point.origin = std::to_string(row.line) + " 行目";
        point.name = cell(kName);
        if (const auto p = SetMapPosition(point, cell(kLat), cell(kLon))) return LineText(row.line) + *p;
        std::optional<std::string> problem;
        if (columns[kIcon] && !cell(kIcon).empty()) problem = SetMapIcon(point, cell(kIcon));
        if (!problem && columns[kVoice] && !cell(kVoice).empty()) problem = SetMapVoice(point, cell(kVoice));
        if (!problem && columns[kTime] && !cell(kTime).empty()) problem = SetMapTime(point, cell(kTime), zone);
        if (problem) return LineText(row.line) + *problem;
        list.points.push_back(std::move(point));
    }
    return std::nullopt;
}

} // namespace tavrik

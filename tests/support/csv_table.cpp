/*
 * Reads comma-separated text in one pass over its characters, with a flag telling whether the
 * current one is inside quotes. Fields gather into lines, and at the end the first line becomes
 * the header and the others the rows. Empty text gives an empty table.
 */
#include "tests/support/csv_table.h"

namespace tavrik::testing {

std::size_t CsvTable::Column(std::string_view title) const
{
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == title) {
            return i;
        }
    }
    return header.size();
}

CsvTable ParseCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> line;
    std::string field;
    bool quoted = false;
    // True while a line has begun without its '\n', so a last line lacking one is kept and a final
    // '\n' adds no empty row.
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        any = true;
        if (quoted) {
            // A doubled mark is one literal mark: "a""b" reads as a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            line.push_back(field);
            field.clear();
        } else if (c == '\n') {
            line.push_back(field);
            lines.push_back(line);
            line.clear();
            field.clear();
            any = false;
        } else if (c != '\r') {
            field += c;
        }
    }
    if (any) {
        line.push_back(field);
        lines.push_back(line);
    }
    CsvTable table;
    if (!lines.empty()) {
        table.header = lines.front();
        table.rows.assign(lines.begin() + 1, lines.end());
    }
    return table;
}

} // namespace tavrik::testing

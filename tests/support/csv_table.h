#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrik::testing {

// A comma-separated table as gpsbabel's unicsv output writes it: a header line of column
// titles, then one line per point; a field may be quoted, with doubled quotes inside.
struct CsvTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    // The index of the column with this title; header.size() when there is none.
    std::size_t Column(std::string_view title) const;
};

CsvTable ParseCsv(const std::string& text);

} // namespace tavrik::testing

#pragma once

// What a dialog does when the user toggles checks or clicks a header of its points list, for
// the benchmarks of both backends: it takes the change into its rows and replaces the list's
// rows in one batch, sorted by the clicked column, then fits the columns; it counts its answers.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/window/window_backend.h"
#include "res/resource_ids.h"

namespace tavrik::bench {

// Rows as the map dialog shows the benchmark's KML (bench/map_inputs.sh): "地点 N" spread over Japan.
inline std::vector<ListRow> BenchmarkRows(int count)
{
    std::vector<ListRow> rows;
    for (int i = 1; i <= count; ++i) {
        char latitude[32], longitude[32];
        std::snprintf(latitude, sizeof latitude, "35.%07d", i * 1000 % 10000000);
        std::snprintf(longitude, sizeof longitude, "139.%07d", i * 1000 % 10000000);
        rows.push_back({{std::to_string(i), "地点 " + std::to_string(i), latitude, longitude, "1", "ファンファーレ",
                         "2024/05/03 10:15", ""},
                        true,
                        {}});
    }
    return rows;
}

class CListResponder : public IWindowEvents {
public:
    explicit CListResponder(int count) : rows(BenchmarkRows(count)) {}

    // The only command is the timer's Esc, which ends the window.
    void OnCommand(int id) override
    {
        if (window != nullptr) window->EndModal(id);
    }
    void OnSysCommand(unsigned) override {}
    void OnDropFiles(const std::vector<std::string>&) override {}
    void OnListEvent(int id, const ListEvent& event) override
    {
        if (window == nullptr || id != IDC_MAP_POINTS) return;
        if (event.kind == ListEventKind::ChecksChanged) {
            for (int row : event.rows) rows[static_cast<std::size_t>(row)].checked = window->GetRowCheck(id, row);
        } else if (event.kind == ListEventKind::HeaderClicked) {
            const auto column = static_cast<std::size_t>(event.column);
            descending = column == sortColumn && !descending;
            sortColumn = column;
            std::stable_sort(rows.begin(), rows.end(), [&](const ListRow& a, const ListRow& b) {
                return descending ? b.texts[column] < a.texts[column] : a.texts[column] < b.texts[column];
            });
        } else {
            return;
        }
        window->SetRows(id, rows);
        if (event.kind == ListEventKind::HeaderClicked)
            window->SetSortIndicator(id, event.column, descending ? SortOrder::Descending : SortOrder::Ascending);
        window->FitColumns(id);
        ++answers;
    }

    IWindow* window = nullptr;
    std::vector<ListRow> rows;
    std::atomic<int> answers{0};

private:
    std::size_t sortColumn = 0;
    bool descending = true; // the first click sorts ascending
};

} // namespace tavrik::bench

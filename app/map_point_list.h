#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/conversion/map_conversion.h"
#include "core/geo/lat_lon.h"
#include "platform/window/list_rows.h"

namespace tavrik {

// A point of the map dialog's list across its changes: the input it was read from (an id the
// dialog gives each file it reads) and its place among that file's points.
struct ListedPointKey {
    int input = 0;
    std::size_t index = 0;
    auto operator<=>(const ListedPointKey&) const = default;
};

// What the list sorts a point by.
struct ListedPointFacts {
    std::string name; // UTF-8, as read
    double latitude = 0.0; // fine counts, as read
    double longitude = 0.0;
};

// What the user changed of a point before it is written.
struct PointEdits {
    std::optional<std::string> name;
    std::optional<int> icon;
    std::optional<std::uint16_t> voiceCode;
    bool operator==(const PointEdits&) const = default;
};

// The columns the list sorts by.
enum class PointSortKey { none, name, latitude, longitude, distance };

// How the dialog chooses among the points before the user's checks: nearest first to a place
// (WGS 84), within a distance of it, repeats left out.
struct PointSelectionSetting {
    std::optional<LatLon> place;
    std::optional<double> withinMetres; // with place
    bool dropDuplicates = false;
};

// The map dialog's list of points to write: which of the points read, in which order, checked
// or not, with the user's edits, sorted by which column. The order is the merge's, or nearest
// first while a place is set, then sorted by the column the user chose; the conversion writes
// the checked points in that order with their edits (Choice). The points are those of a merge
// (ConvertToPointData's indexes); the dialog gives their keys and facts anew after each read
// or reordering of its files, and the checks and edits of the points still there stay theirs.
class CMapPointList {
public:
    // The points of the merge, in its order, and what the selection made of each (SelectionOf):
    // a point new to the list is checked when the selection chose it.
    void SetPoints(const std::vector<ListedPointKey>& keys, std::vector<ListedPointFacts> facts,
                   const std::vector<SelectedPoint>& selected);
    // The selection changed: every point checked as it chose, ordered by its distances.
    void ApplySelection(const std::vector<SelectedPoint>& selected);

    std::size_t RowCount() const { return rows.size(); }
    // The merge's index of the point shown in `row`.
    std::size_t PointAt(std::size_t row) const { return rows[row]; }
    bool Checked(std::size_t row) const { return states[rows[row]].checked; }
    const PointEdits& Edits(std::size_t row) const { return states[rows[row]].edits; }
    std::optional<double> Distance(std::size_t row) const { return states[rows[row]].distance; }
    // Why the choosing left the row's point unchecked, while the user has not checked it since.
    LeftOutReason LeftOutBy(std::size_t row) const { return states[rows[row]].leftOutBy; }
    std::size_t CheckedCount() const;

    // Checks or unchecks the rows.
    void SetChecked(const std::vector<int>& rowList, bool checked);
    // Sets what `edits` holds on every one of the rows (a name on one row only).
    void Edit(const std::vector<int>& rowList, const PointEdits& edits);

    // Sorts by the column: ascending, or the other way round when it is already sorted by it;
    // PointSortKey::none back to the merge's (or the near) order. Distance only with a place.
    void SortBy(PointSortKey key);
    PointSortKey SortKey() const { return sortKey; }
    SortOrder Order() const { return sortKey == PointSortKey::none ? SortOrder::None : ascending ? SortOrder::Ascending : SortOrder::Descending; }
    // The row that now shows the point of the merge's index `point`, -1 when none does.
    int RowOf(std::size_t point) const;

    // The checked points in the list's order, with their edits: what the conversion writes.
    std::vector<ChosenPoint> Choice() const;

    PointSelectionSetting selection;

private:
    struct State {
        ListedPointKey key;
        ListedPointFacts facts;
        bool checked = true;
        LeftOutReason leftOutBy = LeftOutReason::none;
        PointEdits edits;
        std::optional<double> distance;
    };
    void Arrange();

    std::vector<State> states; // by the merge's index
    std::vector<std::size_t> rows;
    PointSortKey sortKey = PointSortKey::none;
    bool ascending = true;
};

} // namespace tavrik

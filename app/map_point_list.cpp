/*
 * Holds the check, edits and facts of each point of the merge, and the order in which the list
 * shows them. The states stay in merge order, while rows holds their indexes in display order;
 * methods given row numbers go through rows to reach a state. SetPoints and ApplySelection take in
 * the results of a selection and SortBy a column, and all three end in Arrange, which builds rows
 * anew. They also read the place in selection, so it has to be current before they are called.
 */
#include "app/map_point_list.h"

#include <algorithm>
#include <map>

namespace tavrik {

namespace {

// The device's range is no choice of the user's: a point outside it stays checked, and the
// conversion leaves it out or refuses it as the options say.
bool ChosenBy(const SelectedPoint& selected)
{
    return selected.leftOut == LeftOutReason::none || selected.leftOut == LeftOutReason::outside;
}

// A point outside the device's range stays checked, so no reason for being unchecked is stored for
// it.
LeftOutReason ReasonOf(const SelectedPoint& selected) { return ChosenBy(selected) ? LeftOutReason::none : selected.leftOut; }

} // namespace

// Points are matched by key, not by index: with B unchecked, going from keys A, B to B, C leaves B
// unchecked at index 0, while C takes its check from selected[1]. Facts and distance are replaced
// even for points that were there before.
void CMapPointList::SetPoints(const std::vector<ListedPointKey>& keys, std::vector<ListedPointFacts> facts,
                              const std::vector<SelectedPoint>& selected)
{
    std::map<ListedPointKey, State> before;
    for (State& state : states) before.emplace(state.key, std::move(state));
    states.assign(keys.size(), {});
    for (std::size_t k = 0; k < keys.size(); ++k) {
        State& state = states[k];
        if (const auto it = before.find(keys[k]); it != before.end()) state = std::move(it->second);
        else if (k < selected.size()) state.checked = ChosenBy(selected[k]), state.leftOutBy = ReasonOf(selected[k]);
        // Set after the move above, which would otherwise overwrite the new facts and distance
        // with the old ones.
        state.key = keys[k];
        state.facts = k < facts.size() ? std::move(facts[k]) : ListedPointFacts{};
        state.distance = k < selected.size() ? selected[k].distance : std::nullopt;
    }
    // Without a place there is nothing to measure distances from, so a sort by distance is
    // dropped.
    if (sortKey == PointSortKey::distance && !selection.place) sortKey = PointSortKey::none;
    Arrange();
}

// Unlike SetPoints, this overwrites the user's checks with those of the selection; the edits stay.
void CMapPointList::ApplySelection(const std::vector<SelectedPoint>& selected)
{
    for (std::size_t k = 0; k < states.size() && k < selected.size(); ++k) {
        states[k].checked = ChosenBy(selected[k]);
        states[k].leftOutBy = ReasonOf(selected[k]);
        states[k].distance = selected[k].distance;
    }
    // The near order shows itself: a column sorted before gives way to it.
    if (selection.place || sortKey == PointSortKey::distance) sortKey = PointSortKey::none;
    Arrange();
}

std::size_t CMapPointList::CheckedCount() const
{
    return static_cast<std::size_t>(std::ranges::count(states, true, &State::checked));
}

void CMapPointList::SetChecked(const std::vector<int>& rowList, bool checked)
{
    for (const int row : rowList)
        if (row >= 0 && static_cast<std::size_t>(row) < rows.size()) {
            State& state = states[rows[static_cast<std::size_t>(row)]];
            state.checked = checked;
            // Unchecking leaves the reason alone; checking clears it, as it no longer applies.
            if (checked) state.leftOutBy = LeftOutReason::none;
        }
}

// Only the fields set in edits replace held ones. The rows are not arranged again, so row numbers
// stay valid after an edit, even of the column sorted by.
void CMapPointList::Edit(const std::vector<int>& rowList, const PointEdits& edits)
{
    for (const int row : rowList) {
        if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) continue;
        PointEdits& held = states[rows[static_cast<std::size_t>(row)]].edits;
        // A name is taken for a single row only, so that several points are not given the same
        // one.
        if (edits.name && rowList.size() == 1) held.name = edits.name;
        if (edits.icon) held.icon = edits.icon;
        if (edits.voiceCode) held.voiceCode = edits.voiceCode;
    }
}

void CMapPointList::SortBy(PointSortKey key)
{
    if (key == PointSortKey::distance && !selection.place) return;
    // Has to be worked out before sortKey is replaced: a new column starts ascending, and the same
    // column again turns the order round.
    ascending = key != sortKey || !ascending;
    sortKey = key;
    Arrange();
}

int CMapPointList::RowOf(std::size_t point) const
{
    const auto it = std::ranges::find(rows, point);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// The order is that of the rows, so sorting changes it: rows 2, 0, 1 with point 0 unchecked give
// points 2 and 1.
std::vector<ChosenPoint> CMapPointList::Choice() const
{
    std::vector<ChosenPoint> choice;
    for (const std::size_t k : rows) {
        const State& state = states[k];
        if (state.checked) choice.push_back({k, state.edits.name, state.edits.icon, state.edits.voiceCode});
    }
    return choice;
}

void CMapPointList::Arrange()
{
    rows.resize(states.size());
    // Starting from merge order each time keeps earlier sorts from showing through; the stable
    // sorts below leave equal points in the order they had.
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = k;
    // Nearest first while there is a place; a point without a distance after those with one.
    if (selection.place) {
        std::ranges::stable_sort(rows, [&](std::size_t a, std::size_t b) {
            const std::optional<double>& da = states[a].distance;
            const std::optional<double>& db = states[b].distance;
            // Distances 5, none, 2 give the order 2, 0, 1; two points without a distance compare
            // as equal.
            return da && (!db || *da < *db);
        });
    }
    if (sortKey == PointSortKey::none) return;
    const auto less = [&](std::size_t a, std::size_t b) {
        const State& x = states[a];
        const State& y = states[b];
        switch (sortKey) {
        case PointSortKey::none: break;
        case PointSortKey::name: return x.edits.name.value_or(x.facts.name) < y.edits.name.value_or(y.facts.name);
        case PointSortKey::latitude: return x.facts.latitude < y.facts.latitude;
        case PointSortKey::longitude: return x.facts.longitude < y.facts.longitude;
        case PointSortKey::distance: return x.distance.value_or(0.0) < y.distance.value_or(0.0);
        }
        return false;
    };
    if (ascending) std::ranges::stable_sort(rows, less);
    else std::ranges::stable_sort(rows, [&](std::size_t a, std::size_t b) { return less(b, a); });
}

} // namespace tavrik

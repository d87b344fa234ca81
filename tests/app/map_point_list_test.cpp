// The map dialog's list of points to write: checks, the choosing, the order and the edits, and
// the choice the conversion is given.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/map_point_list.h"

namespace tavrik {
namespace {

using ::testing::ElementsAre;

// Builds the keys of one input's points, {input, 0} up to {input, count - 1}. The list recognises
// a point by this pair across calls of SetPoints, so tests that reorder files must keep each pair
// with its point.
std::vector<ListedPointKey> Keys(int input, std::size_t count)
{
    std::vector<ListedPointKey> keys;
    for (std::size_t k = 0; k < count; ++k) keys.push_back({input, k});
    return keys;
}

// Relies on a default SelectedPoint having no reason to be left out, so every point starts
// checked.
std::vector<SelectedPoint> AllChosen(std::size_t count) { return std::vector<SelectedPoint>(count); }

// The merge's indexes of the rows, top to bottom.
std::vector<std::size_t> Shown(const CMapPointList& list)
{
    std::vector<std::size_t> points;
    for (std::size_t row = 0; row < list.RowCount(); ++row) points.push_back(list.PointAt(row));
    return points;
}

// Gives the merge's indexes of the checked points in the order Choice() returns them, so one
// comparison covers both the checks and the order.
std::vector<std::size_t> Chosen(const CMapPointList& list)
{
    std::vector<std::size_t> points;
    for (const ChosenPoint& c : list.Choice()) points.push_back(c.point);
    return points;
}

// Name, latitude and longitude each give a different ascending order (2 0 1, 1 2 0 and 2 1 0), and
// none is the merge's own 0 1 2. A sort by the wrong column, or no sort at all, therefore shows
// up.
const std::vector<ListedPointFacts> kFacts{{"b", 3, 30}, {"c", 1, 20}, {"a", 2, 10}};

TEST(MapPointListTest, EveryPointReadIsCheckedAndTheChoiceIsTheListsOrderWithoutTheUnchecked)
{
    CMapPointList list;
    list.SetPoints(Keys(1, 3), kFacts, AllChosen(3));
    EXPECT_THAT(Shown(list), ElementsAre(0u, 1u, 2u));
    EXPECT_EQ(list.CheckedCount(), 3u);
    list.SetChecked({1}, false);
    EXPECT_THAT(Chosen(list), ElementsAre(0u, 2u));
    list.SetChecked({0, 1, 2, 7, -1}, false); // rows past the list are none of its points
    EXPECT_TRUE(list.Choice().empty());
    EXPECT_EQ(list.CheckedCount(), 0u);
}

TEST(MapPointListTest, ChecksAndEditsFollowTheirPointsWhenTheFilesAreReorderedAndNewPointsComeAsChosen)
{
    CMapPointList list;
    std::vector<ListedPointKey> keys = Keys(1, 2);
    const std::vector<ListedPointKey> second = Keys(2, 2);
    keys.insert(keys.end(), second.begin(), second.end());
    // The rows are a, b, c, d, still in the merge's order, so row 0 below is a, key {1, 0}, and
    // row 3 is d, key {2, 1}.
    list.SetPoints(keys, {{"a"}, {"b"}, {"c"}, {"d"}}, AllChosen(4));
    list.SetChecked({0}, false);
    list.Edit({3}, {"D!", 7, std::nullopt});
    // The second file moved first: its points now lead the merge.
    list.SetPoints({{2, 0}, {2, 1}, {1, 0}, {1, 1}}, {{"c"}, {"d"}, {"a"}, {"b"}}, AllChosen(4));
    // Point a is now at index 2 and stays unchecked although AllChosen offers it as chosen: for a
    // key already known, the user's check outweighs the one passed in. The edit of d has likewise
    // moved from index 3 to 1.
    EXPECT_THAT(Chosen(list), ElementsAre(0u, 1u, 3u));
    EXPECT_EQ(list.Choice()[1], (ChosenPoint{1, "D!", 7, std::nullopt}));
    // A file added: its points checked as the choosing chose them.
    std::vector<SelectedPoint> selected = AllChosen(5);
    // Only key {3, 0} is new, so only its check comes from this vector; a stays unchecked as
    // before.
    selected[4].leftOut = LeftOutReason::repeat;
    list.SetPoints({{2, 0}, {2, 1}, {1, 0}, {1, 1}, {3, 0}}, {{"c"}, {"d"}, {"a"}, {"b"}, {"e"}}, selected);
    EXPECT_THAT(Chosen(list), ElementsAre(0u, 1u, 3u));
    EXPECT_EQ(list.LeftOutBy(4), LeftOutReason::repeat);
}

TEST(MapPointListTest, TheChoosingSetsTheChecksAndWithAPlaceTheNearOrder)
{
    CMapPointList list;
    list.SetPoints(Keys(1, 4), {{"a"}, {"b"}, {"c"}, {"d"}}, AllChosen(4));
    list.SetChecked({3}, false);
    // The place must be set before ApplySelection, which orders the rows by distance only when
    // there is one.
    list.selection.place = LatLon{35, 139};
    // As SelectionOf gives it: distances, the farthest left out by the range.
    list.ApplySelection({{LeftOutReason::none, 300.0}, {LeftOutReason::none, 100.0}, {LeftOutReason::farther, 900.0},
                         {LeftOutReason::none, 200.0}});
    // Distances 300, 100, 900, 200 put the points in the order 1, 3, 0, 2. The point left out
    // keeps its row and is merely unchecked.
    EXPECT_THAT(Shown(list), ElementsAre(1u, 3u, 0u, 2u));
    EXPECT_THAT(Chosen(list), ElementsAre(1u, 3u, 0u)) << "the user's uncheck gives way to the choosing";
    // LeftOutBy takes a row, not a merge index: row 3 holds point 2, the one at 900. Checking it
    // by hand clears the reason.
    EXPECT_EQ(list.LeftOutBy(3), LeftOutReason::farther);
    list.SetChecked({3}, true);
    EXPECT_EQ(list.LeftOutBy(3), LeftOutReason::none);
    // The place gone: the merge's order again, the distance column no longer sorts.
    list.selection.place.reset();
    list.ApplySelection({{}, {}, {}, {}});
    EXPECT_THAT(Shown(list), ElementsAre(0u, 1u, 2u, 3u));
    // Without a place the request is ignored, and the sort key stays none.
    list.SortBy(PointSortKey::distance);
    EXPECT_EQ(list.SortKey(), PointSortKey::none);
}

TEST(MapPointListTest, AHeaderSortsAscendingThenDescendingAndTheChoiceFollowsTheRows)
{
    struct Case {
        PointSortKey key;
        int clicks;
        std::vector<std::size_t> rows;
        SortOrder order;
    };
    // Clicks on the same header alternate the direction, so a third click is ascending again and
    // does not return to the merge's order.
    const Case cases[] = {
        {PointSortKey::name, 1, {2, 0, 1}, SortOrder::Ascending},
        {PointSortKey::name, 2, {1, 0, 2}, SortOrder::Descending},
        {PointSortKey::name, 3, {2, 0, 1}, SortOrder::Ascending},
        {PointSortKey::latitude, 1, {1, 2, 0}, SortOrder::Ascending},
        {PointSortKey::longitude, 1, {2, 1, 0}, SortOrder::Ascending},
        {PointSortKey::longitude, 2, {0, 1, 2}, SortOrder::Descending},
    };
    // Each case needs a fresh list, since the sort key and direction persist between calls of
    // SortBy.
    for (const Case& c : cases) {
        CMapPointList list;
        list.SetPoints(Keys(1, 3), kFacts, AllChosen(3));
        for (int i = 0; i < c.clicks; ++i) list.SortBy(c.key);
        EXPECT_EQ(Shown(list), c.rows) << static_cast<int>(c.key) << " x" << c.clicks;
        EXPECT_EQ(Chosen(list), c.rows);
        EXPECT_EQ(list.Order(), c.order);
        // RowOf is the inverse of PointAt: it takes a merge index and returns the row showing it.
        EXPECT_EQ(list.RowOf(c.rows[0]), 0);
    }
    // A name edited sorts as edited; the distance sorts only with a place.
    CMapPointList list;
    list.SetPoints(Keys(1, 3), kFacts, AllChosen(3));
    // Point 1 was "c", the last by name; "0 first" sorts ahead of "a" because digits come before
    // letters.
    list.Edit({1}, {"0 first", std::nullopt, std::nullopt});
    list.SortBy(PointSortKey::name);
    EXPECT_THAT(Shown(list), ElementsAre(1u, 2u, 0u));
    list.selection.place = LatLon{35, 139};
    list.ApplySelection({{LeftOutReason::none, 5.0}, {LeftOutReason::none, 9.0}, {LeftOutReason::none, 1.0}});
    EXPECT_EQ(list.SortKey(), PointSortKey::none) << "the near order replaces a sort";
    // The first click would give 2, 0, 1, the same as the near order, so a second is made to prove
    // the sort: descending, 9, 5, 1 gives 1, 0, 2.
    list.SortBy(PointSortKey::distance);
    list.SortBy(PointSortKey::distance);
    EXPECT_THAT(Shown(list), ElementsAre(1u, 0u, 2u));
}

TEST(MapPointListTest, AnEditOfSeveralRowsSetsTheirIconAndVoiceButANameOnlyOnOneRow)
{
    CMapPointList list;
    list.SetPoints(Keys(1, 3), kFacts, AllChosen(3));
    // Two rows are given, so "same" is dropped while the icon and the voice reach both.
    list.Edit({0, 2}, {"same", 40, std::uint16_t{0x8040}});
    // An empty field means leave as it is: row 2 takes icon 41 but keeps the voice 0x8040 from the
    // edit before.
    list.Edit({2}, {std::nullopt, 41, std::nullopt});
    EXPECT_EQ(list.Edits(0), (PointEdits{std::nullopt, 40, std::uint16_t{0x8040}}));
    EXPECT_EQ(list.Edits(1), PointEdits{});
    EXPECT_EQ(list.Edits(2), (PointEdits{std::nullopt, 41, std::uint16_t{0x8040}}));
    list.Edit({1}, {"named", std::nullopt, std::nullopt});
    EXPECT_EQ(list.Choice()[1], (ChosenPoint{1, "named", std::nullopt, std::nullopt}));
}

} // namespace
} // namespace tavrik

// The conversion of map points into a point data file, phase by phase (read, shift, select,
// name, check, image) and as a whole.
#include "core/conversion/map_conversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "core/conversion/conversion_phases.h"
#include "core/conversion/point_selection.h"
#include "core/formats/pnt/pnt_reader.h"
#include "core/geo/coordinate_degrees.h"
#include "core/geo/great_circle.h"
#include "core/points/spread_along.h"
#include "core/text/quoted_name.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/recording_sink.h"

namespace tavrik {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A point as a map reader gives it: degrees become the fine counts that points are kept in. A path
// of -1 means a waypoint, on no track or route; otherwise it is the index of the path in its list,
// and the number is the point's place on that path. The fixed origin shows up at the start of the
// refusal texts expected below.
Point MapPoint(double lat, double lon, std::string name, int path = -1, int number = 0)
{
    Point p;
    p.latitude = lat * kFineCountsPerDegree;
    p.longitude = lon * kFineCountsPerDegree;
    p.name = std::move(name);
    p.origin = "<wpt> x";
    p.path = path;
    p.pathNumber = number;
    return p;
}

// An input as if read from a GPX file, in WGS 84 whatever its name ends in. A test that needs a
// point data file or another datum changes the list afterwards.
ConversionInput MapInput(std::string name, std::vector<Point> points, std::vector<PointPath> paths = {})
{
    ConversionInput input;
    input.name = std::move(name);
    input.list.source = PointFormat::gpx;
    input.list.datum = Datum::wgs84;
    input.list.points = std::move(points);
    input.list.paths = std::move(paths);
    return input;
}

// `count` points of track `path` of a file, walking north-east from (lat, lon), unnamed.
std::vector<Point> TrackPoints(int path, int count, double lat = 35, double lon = 139)
{
    std::vector<Point> points;
    // The numbers count from 1, as they appear in the names made from them.
    for (int i = 0; i < count; ++i) points.push_back(MapPoint(lat + i * 0.001, lon + i * 0.001, "", path, i + 1));
    return points;
}

// A merge as the read phase gives it, of the points of one input.
PointMerge MergeOf(std::vector<Point> points)
{
    PointMerge merge;
    // Input 0, not left out and without notes: the state of a point before the selection.
    for (Point& p : points) merge.points.push_back({std::move(p), 0, LeftOutReason::none, {}});
    return merge;
}

// The reasons in the merge's order, one for each point, so that a test can compare them all at
// once. SelectPoints writes them into the merge, so this is called after it.
std::vector<LeftOutReason> LeftOut(const PointMerge& merge)
{
    std::vector<LeftOutReason> reasons;
    for (const ConvertedPoint& c : merge.points) reasons.push_back(c.leftOut);
    return reasons;
}

// The indexes 0 to count - 1, for handing a whole merge to SpreadAlong as one path.
std::vector<std::size_t> Indexes(std::size_t count)
{
    std::vector<std::size_t> all(count);
    std::iota(all.begin(), all.end(), std::size_t{0});
    return all;
}

// Runs the whole conversion for the tests that look at its result. Each test gets a fixture of its
// own, so the sink and the clock are shared by the conversions of one test and not between tests.
class MapConversionTest : public ::testing::Test {
protected:
    // The inputs come by value: gathering empties the lists it is given, and with a copy a test
    // can convert the same inputs again under other options.
    PointDataConversion Convert(std::vector<ConversionInput> inputs, const ConversionOptions& options)
    {
        return ConvertToPointData(inputs, "out.PNT", options, sink, clock);
    }

    testing::CRecordingSink sink;
    testing::CFixedClock clock;
};

TEST(ConversionReadPhase, GathersEveryInputsPointsInOrderWithWhatTheReadersOnlyCounted)
{
    std::vector<ConversionInput> inputs;
    inputs.push_back(MapInput("a.gpx", {MapPoint(35, 139, "A1"), MapPoint(35.1, 139, "A2")}));
    // Points counted but not kept are added up over the inputs: 7 + 1 = 8 here, while the 2
    // outside come from the first file alone.
    inputs[0].list.unkeptPoints = 7;
    inputs[0].list.unkeptOutside = 2;
    inputs.push_back(MapInput("b.PNT", {MapPoint(36, 140, "B1")}));
    // The one input of this format is what makes binaryInput true for the whole merge.
    inputs[1].list.source = PointFormat::pnt;
    inputs[1].list.unkeptPoints = 1;

    const PointMerge merge = GatherPoints(inputs);

    ASSERT_EQ(merge.points.size(), 3u);
    EXPECT_EQ(merge.points[0].point.name, "A1");
    EXPECT_EQ(merge.points[2].point.name, "B1");
    // The index of the input is how a point finds its own file again, for its datum, its paths and
    // its warnings.
    EXPECT_EQ(merge.points[2].input, 1u);
    EXPECT_EQ(merge.unkept, 8u);
    EXPECT_EQ(merge.unkeptOutside, 2u);
    EXPECT_TRUE(merge.binaryInput);
    EXPECT_TRUE(inputs[0].list.points.empty()); // consumed
}

TEST(ConversionShiftPhase, MovesEachPointFromItsOwnInputsDatumOnly)
{
    std::vector<ConversionInput> inputs;
    inputs.push_back(MapInput("a.gpx", {MapPoint(35.681236, 139.767125, "map")}));
    inputs.push_back(MapInput("b.PNT", {MapPoint(35.681236, 139.767125, "record")}));
    inputs[1].list.datum = Datum::unknown; // a point data file's points are in the device's datum already
    // Only for a device in the Tokyo datum does the map's point move. With the same datum, or one
    // that is not known, both points stay where they were.
    for (const Datum device : {Datum::tokyo, Datum::wgs84, Datum::unknown}) {
        SCOPED_TRACE(static_cast<int>(device));
        // Gathering consumes the lists, so each round works on a copy and leaves the inputs for
        // the next datum.
        std::vector<ConversionInput> copies = inputs;
        PointMerge merge = GatherPoints(copies);
        ShiftPoints(merge, copies, device);
        const double mapLatitude = merge.points[0].point.latitude / kFineCountsPerDegree;
        if (device == Datum::tokyo) {
            // The point goes from 35.681236 to 35.6779967, about 0.00324 degrees. The tolerance of
            // 1e-6 degrees is some 11 cm on the ground.
            EXPECT_NEAR(mapLatitude, 35.6779967, 1e-6); // some 360 m south
        } else {
            EXPECT_DOUBLE_EQ(mapLatitude, 35.681236);
        }
        EXPECT_DOUBLE_EQ(merge.points[1].point.latitude / kFineCountsPerDegree, 35.681236);
    }
}

TEST(ConversionSelectPhase, LeavesOutByTheOptionsAndKeepsTheOrderOfTheRest)
{
    // One set of options goes through all the blocks, so the first two undo what they set before
    // the next begins.
    ConversionOptions options;
    {
        SCOPED_TRACE("skip outside");
        // London is out of range by its longitude: -0.12 lies below the 0 to 180 degrees a record
        // holds.
        PointMerge merge = MergeOf({MapPoint(35, 139, "a"), MapPoint(51.5, -0.12, "London"), MapPoint(36, 140, "b")});
        options.skipOutside = true;
        EXPECT_THAT(SelectPoints(merge, options), ElementsAre(0u, 2u));
        EXPECT_THAT(LeftOut(merge), ElementsAre(LeftOutReason::none, LeftOutReason::outside, LeftOutReason::none));
        // Without it the point stays, for the check to refuse.
        PointMerge again = MergeOf({MapPoint(35, 139, "a"), MapPoint(51.5, -0.12, "London")});
        options.skipOutside = false;
        EXPECT_THAT(SelectPoints(again, options), ElementsAre(0u, 1u));
    }
    {
        SCOPED_TRACE("the first");
        std::vector<Point> points;
        for (int i = 0; i < 5; ++i) points.push_back(MapPoint(35, 139, "p" + std::to_string(i)));
        PointMerge merge = MergeOf(points);
        // The first three stay and the last two are marked beyondFirst. The same count stays set
        // for the track below, where it cuts nothing.
        options.first = 3;
        EXPECT_THAT(SelectPoints(merge, options), ElementsAre(0u, 1u, 2u));
        EXPECT_EQ(merge.points[3].leftOut, LeftOutReason::beyondFirst);
        EXPECT_EQ(merge.points[4].leftOut, LeftOutReason::beyondFirst);
        // The first are of waypoints: track points are not cut off at a count, they are spread.
        PointMerge track = MergeOf(TrackPoints(0, 5));
        EXPECT_EQ(SelectPoints(track, options).size(), 5u);
        options.first.reset();
    }
    {
        SCOPED_TRACE("spread");
        // The merge is laid out as the waypoint at 0, then the tracks at 1 to 100, 101 to 200 and
        // 201 to 300, which the indexes checked below rely on.
        std::vector<Point> points = {MapPoint(34, 135, "waypoint")};
        for (int path = 0; path < 3; ++path) {
            const std::vector<Point> track = TrackPoints(path, 100, 35 + path);
            points.insert(points.end(), track.begin(), track.end());
        }
        PointMerge merge = MergeOf(points);
        options.spread = true;
        const std::vector<std::size_t> chosen = SelectPoints(merge, options);
        // The waypoint keeps its record; the three tracks share the other 249.
        ASSERT_EQ(chosen.size(), 250u);
        EXPECT_EQ(chosen.front(), 0u); // the waypoint stays
        // The tracks are spread one by one, yet the choice comes back in the merge's order.
        EXPECT_TRUE(std::ranges::is_sorted(chosen));
        for (const std::size_t end : {1u, 100u, 101u, 200u, 201u, 300u}) // each track's first and last
            EXPECT_EQ(merge.points[end].leftOut, LeftOutReason::none) << end;
        // Each track keeps 249 / 3 = 83 of its 100 points and loses 17, which makes 51.
        EXPECT_EQ(std::ranges::count(LeftOut(merge), LeftOutReason::notSpread), 51);
    }
}

// A place in Japan, and points some metres north and east of it.
constexpr LatLon kPlace{35.0, 139.0};
// The length of one degree along a great circle, on a sphere with the project's mean radius.
constexpr double kMetresPerDegree = kEarthMeanRadiusMetres * 3.14159265358979323846 / 180.0;

// Turns metres north and east into degrees. A degree of longitude shrinks with the cosine of the
// latitude, so at 35 degrees the same metres east take about 1.22 times the degrees they would
// take north. The cosine is that of the starting place, which is close enough for offsets of a few
// kilometres.
Point PointAt(const std::string& name, double north, double east, LatLon from = kPlace)
{
    const double lat = from.lat + north / kMetresPerDegree;
    return MapPoint(lat, from.lon + east / (kMetresPerDegree * std::cos(from.lat * 3.14159265358979323846 / 180.0)), name);
}

// The inputs' points through the phases up to the selection, for a device in WGS 84: the names
// written in their order, and why each point of the merge was left out.
struct Chosen {
    std::vector<std::string> written;
    std::vector<LeftOutReason> leftOut;
};

// Runs the phases in the order the selection depends on. Distances are measured before it, since a
// place and a distance choose by them, and names are given before it, since repeats are told by
// name. The device is set to WGS 84, the datum of the inputs, so the shift moves nothing and the
// metres of a case hold.
Chosen Choose(std::vector<std::vector<Point>> files, ConversionOptions options)
{
    std::vector<ConversionInput> inputs;
    for (std::size_t f = 0; f < files.size(); ++f) inputs.push_back(MapInput("f" + std::to_string(f) + ".gpx", files[f]));
    options.datum = Datum::wgs84;
    PointMerge merge = GatherPoints(inputs);
    MeasurePoints(merge, inputs, options);
    ShiftPoints(merge, inputs, options.datum);
    NamePoints(merge, inputs);
    Chosen chosen;
    for (const std::size_t k : SelectPoints(merge, options)) chosen.written.push_back(merge.points[k].point.name);
    // Read only now, because the selection in the loop above is what sets the reasons.
    chosen.leftOut = LeftOut(merge);
    return chosen;
}

constexpr LeftOutReason kIn = LeftOutReason::none;
constexpr LeftOutReason kRepeat = LeftOutReason::repeat;
constexpr LeftOutReason kFarther = LeftOutReason::farther;
constexpr LeftOutReason kNotNearest = LeftOutReason::notNearest;
constexpr LeftOutReason kOutside = LeftOutReason::outside;

// Each case gives the options it needs and leaves the rest at their defaults. Together they pin
// the order of the steps: outside, then repeats, then the distance, then nearest first with the
// count.
TEST(ConversionSelectPhase, ChoosesByRepeatsADistanceAndTheNearOrderInThatOrder)
{
    const Point atKm = PointAt("at 2 km", 2000, 0);
    // The limit is computed from the point's own stored position with GreatCircleMetres, so the
    // point lies at the limit itself. A plain 2000 could fall on either side by a rounding error.
    const double twoKm = GreatCircleMetres(kPlace, {atKm.latitude / kFineCountsPerDegree, atKm.longitude / kFineCountsPerDegree});
    const struct {
        const char* what;
        // One inner list for each file. The files are gathered one after the other, which decides
        // ties: "here" comes before "here too" because its file is first.
        std::vector<std::vector<Point>> files;
        // With dropDuplicates a point is held against the ones kept. In the chain at 0, 20 and 40
        // m the second repeats the first, but the third is 40 m from the first and stays, though
        // only 20 m from the dropped one. Repeats go before the distance is applied: "p" at 990 m
        // repeats "p" at 1010 m, which is then beyond 1000 m, so neither is written.
        ConversionOptions options;
        // In the order of writing, which a place turns into nearest first. Distances run across
        // the 180 degree line: from -179.95, 180 is 0.05 degrees away and 179.9 is 0.15.
        std::vector<std::string> written;
        // In the merge's order, not that of writing. For points at 30, 10, 40 and 20 m with two to
        // keep, the first and third are notNearest, while "a" and "b" are written.
        std::vector<LeftOutReason> leftOut;
    } cases[] = {
        {"nearest first",
         {{PointAt("far", 900, 0), PointAt("near", 10, 0), PointAt("middle", 0, -500)}},
         {.place = kPlace},
         {"near", "middle", "far"},
         {kIn, kIn, kIn}},
        {"ties in the merge's order: east and west, and one place twice",
         {{PointAt("east", 0, 300), PointAt("west", 0, -300), PointAt("here", 0, 0)}, {PointAt("here too", 0, 0)}},
         {.place = kPlace},
         {"here", "here too", "east", "west"},
         {kIn, kIn, kIn, kIn}},
        {"the nearest that fit",
         {{PointAt("c", 30, 0), PointAt("a", 10, 0), PointAt("d", 40, 0), PointAt("b", 20, 0)}},
         {.first = 2, .place = kPlace},
         {"a", "b"},
         {kNotNearest, kIn, kNotNearest, kIn}},
        {"a point at the distance stays, one a metre beyond goes",
         {{atKm, PointAt("beyond", 2001, 0), PointAt("inside", 0, 1999)}},
         {.place = kPlace, .withinMetres = twoKm},
         {"inside", "at 2 km"},
         {kIn, kFarther, kIn}},
        {"the same name at one place, in two files",
         {{PointAt("shelter", 0, 100)}, {PointAt("shelter", 0, 100), PointAt("school", 0, 100)}},
         {.dropDuplicates = true},
         {"shelter", "school"},
         {kIn, kRepeat, kIn}},
        {"29 m apart repeats, 31 m does not",
         {{PointAt("p", 0, 0), PointAt("p", 29, 0), PointAt("p", 0, 31)}},
         {.dropDuplicates = true},
         {"p", "p"},
         {kIn, kRepeat, kIn}},
        {"a chain is cut into places 30 m apart",
         {{PointAt("p", 0, 0), PointAt("p", 20, 0), PointAt("p", 40, 0)}},
         {.dropDuplicates = true},
         {"p", "p"},
         {kIn, kRepeat, kIn}},
        {"names the device holds alike: cut to the field, or made 〓",
         {{PointAt("あいうえおかきくけこさしすせそたちつてと東", 0, 0), PointAt("あいうえおかきくけこさしすせそたちつてと西", 5, 0),
           PointAt("A☃", 0, 0), PointAt("A☂", 0, 0)}},
         {.dropDuplicates = true},
         {"あいうえおかきくけこさしすせそたちつてと東", "A☃"},
         {kIn, kRepeat, kIn, kRepeat}},
        {"repeats before the distance: a repeat of a farther point is not written",
         {{PointAt("p", 1010, 0), PointAt("p", 990, 0), PointAt("q", 995, 0)}},
         {.dropDuplicates = true, .place = kPlace, .withinMetres = 1000},
         {"q"},
         {kFarther, kRepeat, kIn}},
        {"outside left out before the distance and the order",
         {{PointAt("south", -1, 0, {0.0, 139.0}), PointAt("north", 1, 0, {0.0, 139.0})}},
         {.skipOutside = true, .place = LatLon{0.0, 139.0}, .withinMetres = 100},
         {"north"},
         {kOutside, kIn}},
        {"at 0 and 180 degrees of longitude",
         {{MapPoint(0, 0, "0 degrees"), MapPoint(0, 180, "180 degrees"), MapPoint(0, 179.9, "179.9 degrees")}},
         {.place = LatLon{0.0, -179.95}},
         {"180 degrees", "179.9 degrees", "0 degrees"},
         {kIn, kIn, kIn}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Chosen chosen = Choose(c.files, c.options);
        EXPECT_EQ(chosen.written, c.written);
        EXPECT_EQ(chosen.leftOut, c.leftOut);
    }
}

// Track points take their names before the selection, which tells repeats by them: points of
// one track a few metres apart are not repeats of each other, the same track read twice is.
TEST(ConversionSelectPhase, TellsRepeatsOfTrackPointsByTheNamesTheyAreWrittenUnder)
{
    std::vector<Point> track;
    for (int i = 0; i < 4; ++i) {
        // Points at 0, 5, 10 and 15 m, all within the 30 m that makes a repeat of two equal names.
        // Only their different names keep them apart.
        Point p = PointAt("", i * 5.0, 0);
        p.path = 0;
        p.pathNumber = i + 1;
        track.push_back(p);
    }
    std::vector<ConversionInput> inputs;
    // The path carries its own name in both copies, so both give the names "尾根道 1" to "尾根道 4". A
    // path without a name would take its file's, and the two files are named differently.
    for (const char* file : {"walk.gpx", "walk copy.gpx"}) inputs.push_back(MapInput(file, track, {{PathKind::track, "尾根道", 4}}));
    ConversionOptions options;
    options.datum = Datum::wgs84;
    // Asks for the points of tracks as well as waypoints; here there is nothing but a track.
    options.allPoints = true;
    options.dropDuplicates = true;
    testing::CRecordingSink sink;
    testing::CFixedClock clock;
    const PointDataConversion result = ConvertToPointData(inputs, "out.PNT", options, sink, clock);
    ASSERT_EQ(result.refusal.kind, ConversionRefusal::none) << result.refusal.text;
    std::vector<std::string> written;
    for (const std::size_t k : result.written) written.push_back(result.points[k].point.name);
    EXPECT_THAT(written, ElementsAre("尾根道 1", "尾根道 2", "尾根道 3", "尾根道 4"));
    EXPECT_EQ(result.selection.repeats, 4u);
    // All four repeats are counted, but only the first three are named.
    EXPECT_THAT(result.selection.repeatNames, ElementsAre("尾根道 1", "尾根道 2", "尾根道 3"));
}

TEST(ConversionSelectPhase, SharesOutTheRecordsInProportionWithTheEndsOfEachPath)
{
    // Each path first has a claim to its two ends, or to its one point, and the rest goes by size.
    // Of 250 records three paths of 100 get 83 each, and the one left over goes to the first. With
    // {5, 5, 5} and 4 records the ends alone would take 6, so two are taken back and the shares
    // are 1, 1 and 2. An empty path gets nothing.
    const struct {
        std::vector<std::size_t> sizes;
        std::size_t budget;
        std::vector<std::size_t> shares;
    } cases[] = {
        {{300}, 250, {250}},
        {{100, 100, 100}, 250, {84, 83, 83}},   // what the rounding leaves goes to one
        {{100, 100, 100}, 249, {83, 83, 83}},
        {{1000, 2}, 10, {8, 2}},                // a short path keeps its two ends
        {{1000, 1}, 10, {9, 1}},
        {{5, 5, 5}, 4, {1, 1, 2}},              // the minimums overran: taken from the largest
        {{3, 4}, 250, {3, 4}},                  // fewer than fit: all of them
        {{0, 10}, 4, {0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sizes) + " of " + std::to_string(c.budget));
        const std::vector<std::size_t> shares = ShareOut(c.sizes, c.budget);
        EXPECT_EQ(shares, c.shares);
        const std::size_t all = std::accumulate(c.sizes.begin(), c.sizes.end(), std::size_t{0});
        // Whatever the rounding does, the shares add up to the whole budget, or to all the points
        // when there are fewer: {3, 4} of 250 gives 7. A sum above the budget would overfill the
        // file.
        EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), std::size_t{0}), std::min(all, c.budget));
    }
}

TEST(ConversionSelectPhase, SpreadsAlongAPathByDistanceWithBothEnds)
{
    // Ten points, the last five close together: three kept lie near 0, half and all the way.
    std::vector<Point> points;
    for (const double at : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 5.1, 5.2, 5.3, 5.4}) points.push_back(MapPoint(35 + at * 0.01, 139, ""));
    const PointMerge merge = MergeOf(points);
    const std::vector<std::size_t> path = Indexes(10);
    // The path is 5.4 units long, so the middle pick aims at 2.7, and the nearest point is the one
    // at 3.0, index 3. Picking by index would have landed among the crowded points at the end.
    EXPECT_THAT(SpreadAlong(merge.points, path, 3), ElementsAre(0u, 3u, 9u));
    EXPECT_THAT(SpreadAlong(merge.points, path, 2), ElementsAre(0u, 9u));
    // With room for one point the start is kept, not the end.
    EXPECT_THAT(SpreadAlong(merge.points, path, 1), ElementsAre(0u));
    EXPECT_EQ(SpreadAlong(merge.points, path, 10), path);
    EXPECT_TRUE(SpreadAlong(merge.points, path, 0).empty());
}

// A path of millions of points is spread as its points come, in a second reading: of every
// shape, the picker chooses the points SpreadAlong chooses of the whole path, for every count.
TEST(ConversionSelectPhase, PicksAsThePointsComeWhatSpreadAlongChoosesOfTheWholePath)
{
    // The seed is fixed, so a shape that fails can be run again.
    std::mt19937 random(29);
    // Makes a path of `count` points. `standing` is the chance that a point stays where the last
    // one was, giving steps of length zero, and `jumps` the chance of a leap of 0.05 degrees
    // north.
    const auto walk = [&](std::size_t count, double standing, double jumps) {
        std::vector<Point> points;
        double lat = 35, lon = 139;
        std::uniform_real_distribution<double> step(-0.0001, 0.00012), chance(0, 1);
        for (std::size_t i = 0; i < count; ++i) {
            // The comma joins both moves under the one condition, so latitude and longitude step
            // together or not at all. The draws lie from 0 up to 1: a standing of 0 steps at each
            // point, and a standing of 1 keeps the path at one place.
            if (chance(random) >= standing) lat += step(random), lon += step(random);
            if (chance(random) < jumps) lat += 0.05;
            points.push_back(MapPoint(lat, lon, "", 0, static_cast<int>(i) + 1));
        }
        return points;
    };
    std::vector<Point> tenPoints;
    for (const double at : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 5.1, 5.2, 5.3, 5.4}) tenPoints.push_back(MapPoint(35 + at * 0.01, 139, ""));
    const struct {
        const char* shape;
        std::vector<Point> points;
    } cases[] = {
        {"a walk", walk(600, 0, 0)},
        {"a walk that stands still often", walk(600, 0.7, 0)},
        {"a walk of long stands", walk(800, 0.995, 0)},
        {"a walk with jumps", walk(400, 0.3, 0.02)},
        {"at one place throughout", walk(300, 1, 0)},
        {"ten points, the last five close", tenPoints},
        {"two points", walk(2, 0, 0)},
        {"one point", walk(1, 0, 0)},
    };
    for (const auto& c : cases) {
        const PointMerge merge = MergeOf(c.points);
        const std::size_t n = merge.points.size();
        std::vector<double> along(n, 0.0);
        // The distance from the start to each point, added up step by step. A single reading can
        // carry this total along without holding the points.
        for (std::size_t k = 1; k < n; ++k) along[k] = along[k - 1] + StepAlong(merge.points[k - 1].point, merge.points[k].point);
        // The counts lie around the edges: none, the two ends, all but one, all, and one more than
        // there are.
        for (const std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, n / 3, n / 2,
                                       n - 2, n - 1, n, n + 1}) {
            // For the path of one point n - 2 wraps round to a huge number, which this drops. It
            // also drops 3 and 5 where the path is too short for them to add anything.
            if (keep > n + 1) continue;
            SCOPED_TRACE(std::string(c.shape) + ", " + std::to_string(keep) + " of " + std::to_string(n));
            // The picker has to know the number of points and the full length before the first
            // point comes, which is why a path is read twice.
            CSpreadPicker picker(n, keep, along.back());
            for (const double at : along) picker.Add(at);
            // Having been given all n points, the picker must have finished, also where it keeps
            // none or is asked for more than there are.
            EXPECT_TRUE(picker.Done());
            EXPECT_EQ(picker.Picks(), SpreadAlong(merge.points, Indexes(n), keep));
        }
    }
}

TEST(ConversionNamePhase, NamesTrackAndRoutePointsAfterTheirPathOrTheirFile)
{
    std::vector<ConversionInput> inputs;
    // The first path has no name, so its point is called after the file without folder and
    // extension, with its number on the path: "恐羅漢山 12". The second path has a name, which goes
    // before the 3. A point with a name of its own keeps it, on a path or not.
    inputs.push_back(MapInput("/maps/恐羅漢山.gpx",
                              {MapPoint(35, 139, "", 0, 12), MapPoint(35, 139, "", 1, 3), MapPoint(35, 139, "分岐", 1, 4),
                               MapPoint(35, 139, "")},
                              {{PathKind::track, "", 12}, {PathKind::route, "周回", 4}}));
    PointMerge merge = GatherPoints(inputs);
    NamePoints(merge, inputs);
    std::vector<std::string> names;
    for (const ConvertedPoint& c : merge.points) names.push_back(c.point.name);
    // A waypoint without a name is its reader's to name: left as it is.
    EXPECT_THAT(names, ElementsAre("恐羅漢山 12", "周回 3", "分岐", ""));
}

TEST(ConversionNamePhase, CutsLongNamesSoThatTheNumberFitsAndNamesBlankNamesAfterTheFile)
{
    std::vector<ConversionInput> inputs;
    // The names made must fit 20 characters, counted alike for wide and narrow ones. The track's
    // name has 18, and " 12" needs three, so 17 are kept; the file's name is cut to 18 to leave
    // room for " 3".
    inputs.push_back(MapInput("/maps/tl_hachijo_sightseeing.gpx",
                              {MapPoint(35, 139, "", 0, 12), MapPoint(35, 139, "", 0, 13), MapPoint(35, 139, "  "),
                               MapPoint(35, 139, "\u3000"), MapPoint(35, 139, ""), MapPoint(35, 139, " 港 "),
                               MapPoint(35, 139, " \t", 1, 2)},
                              {{PathKind::track, "八丈島一周サイクリングコース第二区間", 13}, {PathKind::route, "   ", 2}}));
    inputs.push_back(MapInput("b.PNT", {MapPoint(36, 140, " ")}));
    inputs[1].list.source = PointFormat::pnt;
    // A blank name in a point data file has its bytes beside it. NamePoints leaves such a point
    // alone, as the last name expected below shows.
    inputs[1].list.points[0].jisName = "\xFF ";
    PointMerge merge = GatherPoints(inputs);
    const std::vector<ConversionMessage> warnings = NamePoints(merge, inputs);
    std::vector<std::string> names;
    for (const ConvertedPoint& c : merge.points) names.push_back(c.point.name);
    // A blank waypoint takes its place in the file as its number: the third and fourth points
    // become 3 and 4. The point of the route takes its number on the route, 2. The empty name
    // stays empty, and the spaces around 港 are kept.
    EXPECT_THAT(names, ElementsAre("八丈島一周サイクリングコース第二区 12", "八丈島一周サイクリングコース第二区 13",
                                   "tl_hachijo_sightse 3", "tl_hachijo_sightse 4", "", " 港 ", "tl_hachijo_sightse 2", " "));
    // A name of blanks is no name: one warning for its file. The route's blank name gives way to
    // the file's, as an empty one does, without a word; a point data file's name stays.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].file, "/maps/tl_hachijo_sightseeing.gpx");
    EXPECT_EQ(warnings[0].text, "名前が空白だけの地点が 2 個あります。「tl_hachijo_sightse 3」のように、ファイルの名前と番号を名前にします");
}

TEST_F(MapConversionTest, ABlankNameIsAWarningThatStrictRefuses)
{
    std::vector<ConversionInput> inputs;
    // The blank name is the second point of the file, so it is written as "a 2".
    inputs.push_back(MapInput("a.csv", {MapPoint(35, 139, "駅"), MapPoint(35.1, 139, " ")}));
    const PointDataConversion written = Convert(inputs, {.datum = Datum::wgs84});
    ASSERT_EQ(written.refusal.kind, ConversionRefusal::none);
    ASSERT_EQ(written.warnings.size(), 1u);
    EXPECT_EQ(written.points[1].point.name, "a 2");
    // The bytes are read back through a view, without a copy, so `written` has to live until the
    // reader is done.
    const PointList records = ReadPointDataPoints(std::span(reinterpret_cast<const std::uint8_t*>(written.bytes.data()),
                                                            written.bytes.size()));
    ASSERT_EQ(records.points.size(), 2u);
    EXPECT_EQ(records.points[1].name, "a 2");

    // The same inputs again: Convert took a copy, so the blank name is still there to warn of.
    const PointDataConversion strict = Convert(inputs, {.datum = Datum::wgs84, .strict = true});
    EXPECT_EQ(strict.refusal.kind, ConversionRefusal::strictWarnings);
    EXPECT_TRUE(strict.bytes.empty());
}

TEST(ConversionCheckPhase, RefusesWithTheReasonItsFileAndTheOptionThatHelps)
{
    std::vector<Point> many;
    // One point more than the 250 records of a file.
    for (int i = 0; i < 251; ++i) many.push_back(MapPoint(35, 139, "p"));
    std::vector<Point> farAfterTheFirst = many;
    // Point 200 lies far beyond the first 20 that its case asks for, and is refused all the same:
    // a count does not excuse a point outside the range.
    farAfterTheFirst[200] = MapPoint(-1, 139, "south");
    std::vector<Point> twoTracks = TrackPoints(0, 3);
    for (const Point& p : TrackPoints(1, 3)) twoTracks.push_back(p);
    // The refusal names the file that can be blamed: the input for its own points, the output when
    // the total does not fit. `helps` is the option that would get past the refusal, or none where
    // no option would. Two points either side of the equator, both within 500 m of the place, are
    // still refused for the one outside.
    const struct {
        const char* what;
        std::vector<Point> points;
        std::vector<PointPath> paths;
        ConversionOptions options;
        ConversionRefusal kind;
        std::string file;
        ConversionOption helps;
        std::string text;
        int skippedLines = 0; // lines the reader passed over, which all points would read
    } cases[] = {
        {"a track only", {}, {{PathKind::track, "t", 426}}, {}, ConversionRefusal::noPoints, "a.gpx",
         ConversionOption::allPoints, "トラック 1 本、426 点のほかに、書き込む地点がありません"},
        {"nothing with all points", {}, {}, {.allPoints = true}, ConversionRefusal::noPoints, "a.gpx",
         ConversionOption::none, "書き込む地点がありません"},
        // All points would find nothing more in a file without tracks or lines: no hint of them.
        {"nothing at all", {}, {}, {}, ConversionRefusal::noPoints, "a.gpx", ConversionOption::none, "書き込む地点がありません"},
        {"an empty track", {}, {{PathKind::track, "t", 0}}, {}, ConversionRefusal::noPoints, "a.gpx",
         ConversionOption::none, "トラック 1 本、0 点のほかに、書き込む地点がありません"},
        {"outside", {MapPoint(35, 139, "p"), MapPoint(-1, 139, "s"), MapPoint(-2, 139, "t")}, {}, {},
         ConversionRefusal::outside, "a.gpx", ConversionOption::skipOutside,
         "<wpt> x 「s」: 緯度 -1.0000000、経度 139.0000000 はポイントデータファイルの範囲 (緯度 0〜90 度、経度 0〜180 度) の外です。"
         "範囲の外の地点はほかに 1 個あります"},
        {"outside after the first", farAfterTheFirst, {}, {.first = 20}, ConversionRefusal::outside, "a.gpx",
         ConversionOption::skipOutside, ""},
        {"all outside, left out", {MapPoint(-1, 139, "s")}, {}, {.skipOutside = true}, ConversionRefusal::noPoints,
         "a.gpx", ConversionOption::none, "機器の範囲に入る地点がありません (範囲の外の 1 地点を除きました)"},
        {"all outside, left out, beside a track", {MapPoint(-1, 139, "s")}, {{PathKind::track, "t", 12}},
         {.skipOutside = true}, ConversionRefusal::noPoints, "a.gpx", ConversionOption::allPoints,
         "機器の範囲に入る地点がありません (範囲の外の 1 地点を除きました)"},
        {"all outside, left out, beside lines passed over", {MapPoint(-1, 139, "s")}, {}, {.skipOutside = true},
         ConversionRefusal::noPoints, "a.gpx", ConversionOption::allPoints, "", 2},
        {"too many", many, {}, {}, ConversionRefusal::tooMany, "out.PNT", ConversionOption::first,
         "地点が合わせて 251 個あります。ポイントデータファイルには 250 個までしか入りません"},
        {"too many on a track", TrackPoints(0, 300), {{PathKind::track, "t", 300}}, {.allPoints = true},
         ConversionRefusal::tooManyOnPaths, "a.gpx", ConversionOption::spread,
         "地点が合わせて 300 個 (うちトラックとルートの点 300 個) あります。ポイントデータファイルには 250 個までしか入りません"},
        {"more tracks than fit", twoTracks, {}, {.first = 1, .allPoints = true, .spread = true}, ConversionRefusal::tooMany,
         "out.PNT", ConversionOption::none, "地点 0 個とトラックとルート 2 本の点を合わせると 1 個に入りません"},
        {"nothing within the distance", {MapPoint(35, 139, "p"), MapPoint(36, 139, "q")}, {},
         {.place = LatLon{34, 139}, .withinMetres = 2500}, ConversionRefusal::noPoints, "a.gpx", ConversionOption::none,
         "指定の場所から 2.5 km 以内に地点がありません (それより遠い地点 2 個は書き込みません)"},
        {"outside, within the distance", {MapPoint(0.001, 139, "p"), MapPoint(-0.001, 139, "s")}, {},
         {.place = LatLon{0, 139}, .withinMetres = 500}, ConversionRefusal::outside, "a.gpx", ConversionOption::skipOutside, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ConversionInput> inputs;
        inputs.push_back(MapInput("a.gpx", c.points, c.paths));
        // Set on the list before gathering, which carries it into the merge for the check to hint
        // at.
        inputs[0].list.skippedLines = c.skippedLines;
        ConversionOptions options = c.options;
        options.datum = Datum::wgs84;
        PointMerge merge = GatherPoints(inputs);
        // The cases with a place and a distance need the distances before the selection. No shift
        // is run, since the inputs and the device are both in WGS 84.
        MeasurePoints(merge, inputs, options);
        NamePoints(merge, inputs);
        const std::vector<std::size_t> chosen = SelectPoints(merge, options);
        const std::optional<ConversionRefusalReason> reason = CheckPoints(merge, chosen, inputs, "out.PNT", options);
        ASSERT_TRUE(reason);
        EXPECT_EQ(reason->kind, c.kind);
        EXPECT_EQ(reason->file, c.file);
        EXPECT_EQ(reason->helps, c.helps);
        // An empty text in a case means that its wording is not compared; the kind, file and
        // option still are.
        if (!c.text.empty()) {
            EXPECT_EQ(reason->text, c.text);
        }
        // Core's words name no command-line option: each front end adds its own.
        EXPECT_EQ(reason->text.find("--"), std::string::npos) << reason->text;
    }
}

TEST(ConversionCheckPhase, GivesTheCountsOfTrackPointsOverTheFirstForTheFrontEndsToWord)
{
    std::vector<ConversionInput> inputs;
    // 30 track points and one waypoint make 31. The count of 20 cuts off waypoints only, so all 31
    // are still chosen and go over it.
    std::vector<Point> points = TrackPoints(0, 30);
    points.push_back(MapPoint(34, 135, "waypoint"));
    inputs.push_back(MapInput("walk.gpx", points, {{PathKind::track, "t", 30}}));
    ConversionOptions options;
    options.first = 20;
    options.allPoints = true;
    PointMerge merge = GatherPoints(inputs);
    const std::vector<std::size_t> chosen = SelectPoints(merge, options);
    const std::optional<ConversionRefusalReason> reason = CheckPoints(merge, chosen, inputs, "out.PNT", options);
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->kind, ConversionRefusal::tooManyOnPaths);
    EXPECT_EQ(reason->points, 31u);
    EXPECT_EQ(reason->pathPoints, 30u);
    EXPECT_EQ(reason->first, 20);
    // The reason carries the numbers apart from its text, so that a front end can word them
    // itself. The text is put together from the same two counts.
    EXPECT_EQ(reason->text, PathPointsCountText(31, 30) + "書き込む 20 個を超えています");
}

TEST(ConversionCheckPhase, PassesWhatFits)
{
    std::vector<Point> many;
    for (int i = 0; i < 251; ++i) many.push_back(MapPoint(35, 139, "p"));
    // These pass where a close neighbour above is refused. A place by itself is enough to cut 251
    // points down to the 250 nearest, for waypoints and track points alike. A point outside the
    // range does not count when it lies farther off than the distance asked for, as the one 36
    // degrees south does here.
    const struct {
        const char* what;
        std::vector<Point> points;
        ConversionOptions options;
        std::size_t unkept;
    } cases[] = {
        {"all the records", std::vector<Point>(many.begin(), many.end() - 1), {}, 0},
        {"the first of many", many, {.first = 250}, 0},
        {"the first, the rest only counted", std::vector<Point>(many.begin(), many.begin() + 20), {.first = 20}, 500},
        {"a track spread", TrackPoints(0, 300), {.allPoints = true, .spread = true}, 0},
        {"the nearest of many", many, {.place = LatLon{35, 139}}, 0},
        {"the nearest, the rest only counted", std::vector<Point>(many.begin(), many.begin() + 250), {.place = LatLon{35, 139}}, 500},
        {"the nearest of a track", TrackPoints(0, 300), {.allPoints = true, .place = LatLon{35, 139}}, 0},
        {"outside, farther than the distance", {MapPoint(35, 139, "p"), MapPoint(-1, 139, "s")},
         {.place = LatLon{35, 139}, .withinMetres = 1000}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ConversionInput> inputs;
        inputs.push_back(MapInput("a.gpx", c.points));
        PointMerge merge = GatherPoints(inputs);
        MeasurePoints(merge, inputs, c.options);
        // Set straight on the merge, as if the readers had counted this many points without
        // keeping them. It has to be in place before the check, which must not take them for
        // points too many.
        merge.unkept = c.unkept;
        const std::vector<std::size_t> chosen = SelectPoints(merge, c.options);
        EXPECT_EQ(CheckPoints(merge, chosen, inputs, "out.PNT", c.options), std::nullopt);
    }
}

TEST(ConversionImagePhase, WritesTheChosenPointsInTheirOrderWithEachRecordsNotes)
{
    std::vector<ConversionInput> inputs;
    inputs.push_back(MapInput("a.gpx", {MapPoint(35, 139, "first"), MapPoint(36, 140, "髙島屋"), MapPoint(37, 141, "third")}));
    PointMerge merge = GatherPoints(inputs);
    testing::CRecordingSink sink;
    testing::CFixedClock clock;
    // The indexes {2, 1} are not in the merge's order: the records follow the list, so "third"
    // comes first. The 5 is the icon for records whose point brings none.
    const PointImage image = MakeImage(merge, {2, 1}, inputs, {5, 0}, sink, clock);
    const PointList written = ReadPointDataPoints(std::vector<std::uint8_t>(image.bytes.begin(), image.bytes.end()));
    ASSERT_EQ(written.points.size(), 2u);
    EXPECT_EQ(written.points[0].name, "third");
    EXPECT_EQ(written.points[0].icon, 5);
    EXPECT_TRUE(merge.points[2].notes.empty());
    // The character 髙 cannot be held in a record and becomes 〓. The note goes to the point in the
    // merge, and the file gets a warning of its own.
    ASSERT_EQ(merge.points[1].notes.size(), 1u);
    EXPECT_THAT(merge.points[1].notes[0], HasSubstr("〓 にします"));
    ASSERT_EQ(image.warnings.size(), 1u);
    EXPECT_EQ(image.warnings[0].file, "a.gpx");

    // Records that cannot hold their points' times: each point's note, one warning for them all,
    // and the bytes.
    merge.points[0].point.time = PointTime{1999, 1, 1, 0, 0, 0};
    merge.points[2].point.time = PointTime{2300, 1, 1, 0, 0, 0};
    // Starts the point without notes, so that the single note counted below is from the next
    // image.
    merge.points[2].notes.clear();
    // The points lie in the years 1999 and 2300, and neither time can be recorded. The one warning
    // names the first of them and counts the other as "ほか 1 個".
    const PointImage timed = MakeImage(merge, {0, 2}, inputs, {}, sink, clock);
    EXPECT_EQ(timed.bytes.size(), kPntFileSize);
    EXPECT_TRUE(timed.errors.empty());
    ASSERT_EQ(timed.warnings.size(), 1u);
    EXPECT_EQ(timed.warnings[0].file, "a.gpx");
    EXPECT_THAT(timed.warnings[0].text, HasSubstr("「first」 ほか 1 個: 日時 1999-01-01 00:00:00 など"));
    ASSERT_EQ(merge.points[0].notes.size(), 1u);
    EXPECT_THAT(merge.points[0].notes[0], HasSubstr("日時 1999-01-01 00:00:00 は記録できない"));
    ASSERT_EQ(merge.points[2].notes.size(), 1u);
    EXPECT_THAT(merge.points[2].notes[0], HasSubstr("日時 2300-01-01 00:00:00 は記録できない"));
}

TEST_F(MapConversionTest, GivesEveryPointAsWrittenWithItsNotesAndTheBytesOfTheWrittenOnes)
{
    ConversionOptions options;
    options.datum = Datum::wgs84;
    options.skipOutside = true;
    std::vector<ConversionInput> inputs;
    inputs.push_back(MapInput("a.gpx", {MapPoint(35, 139, "髙島屋"), MapPoint(51.5, -0.12, "London")}));
    inputs.push_back(MapInput("b.gpx", {MapPoint(35.1, 139.1, "", 0, 1)}, {{PathKind::track, "", 1}}));
    // The inputs are given away, as they are not needed again; what the test checks is all in the
    // result.
    const PointDataConversion result = Convert(std::move(inputs), options);

    EXPECT_EQ(result.refusal.kind, ConversionRefusal::none);
    // All three points come back, the one left out too, so the indexes in `written` refer to this
    // full list: 0 and 2, with London between them.
    ASSERT_EQ(result.points.size(), 3u);
    EXPECT_TRUE(result.points[0].Written());
    ASSERT_EQ(result.points[0].notes.size(), 1u);
    EXPECT_NE(result.points[0].notes[0].find("〓 にします"), std::string::npos);
    EXPECT_EQ(result.points[1].leftOut, LeftOutReason::outside);
    EXPECT_TRUE(result.points[1].notes.empty());
    EXPECT_EQ(result.points[2].point.name, "b 1"); // a track point without names: the file's
    EXPECT_EQ(result.points[2].input, 1u);
    EXPECT_THAT(result.written, ElementsAre(0u, 2u));
    EXPECT_EQ(result.outsideCount, 1u);
    // One for the character replaced in a.gpx, and one for the merge as a whole.
    ASSERT_EQ(result.warnings.size(), 2u);
    EXPECT_EQ(result.warnings[0].file, "a.gpx");
    EXPECT_EQ(result.warnings[1].file, "out.PNT"); // the summary of a merge names the output
    const PointList written = ReadPointDataPoints(std::vector<std::uint8_t>(result.bytes.begin(), result.bytes.end()));
    ASSERT_EQ(written.points.size(), 2u);
    EXPECT_EQ(written.points[1].name, "b 1");
}

TEST_F(MapConversionTest, SpreadsSeveralTracksOverEveryRecord)
{
    std::vector<Point> points;
    for (int path = 0; path < 3; ++path) {
        // The tracks start one degree of latitude apart, each with 100 points of its own path
        // index, so 300 points compete for the 250 records.
        const std::vector<Point> track = TrackPoints(path, 100, 35 + path);
        points.insert(points.end(), track.begin(), track.end());
    }
    std::vector<ConversionInput> inputs;
    inputs.push_back(MapInput("walks.gpx", points, {{PathKind::track, "a", 100}, {PathKind::track, "b", 100}, {PathKind::track, "c", 100}}));
    ConversionOptions options;
    options.datum = Datum::wgs84;
    options.allPoints = true;
    options.spread = true;
    const PointDataConversion result = Convert(std::move(inputs), options);
    ASSERT_EQ(result.refusal.kind, ConversionRefusal::none) << result.refusal.text;
    // Without waypoints the tracks have all the records to share: 84, 83 and 83.
    EXPECT_EQ(result.written.size(), 250u);
    EXPECT_EQ(ReadPointDataPoints(std::vector<std::uint8_t>(result.bytes.begin(), result.bytes.end())).points.size(), 250u);
}

TEST_F(MapConversionTest, RefusesWithTheReasonAndNoBytes)
{
    ConversionOptions options;
    options.datum = Datum::wgs84;
    std::vector<ConversionInput> inputs;
    inputs.push_back(MapInput("a.gpx", {MapPoint(35, 139, "p"), MapPoint(-1, 139, "s")}));
    // The copy goes in, so `inputs` still holds both points for the conversions below.
    const PointDataConversion outside = Convert(inputs, options);
    EXPECT_EQ(outside.refusal.kind, ConversionRefusal::outside);
    EXPECT_TRUE(outside.bytes.empty());
    EXPECT_TRUE(outside.written.empty());
    EXPECT_EQ(outside.points.size(), 2u); // still shown, as they are

    // A warning under strict: refused once the image is made.
    inputs[0].list.points.pop_back();
    // A warning the reader gave counts under strict too, although it is passed on only as a
    // number.
    inputs[0].readingWarnings = 1;
    options.strict = true;
    const PointDataConversion strict = Convert(inputs, options);
    EXPECT_EQ(strict.refusal.kind, ConversionRefusal::strictWarnings);
    EXPECT_EQ(strict.refusal.file, "out.PNT");
    EXPECT_EQ(strict.refusal.text.find("--"), std::string::npos);
    EXPECT_TRUE(strict.bytes.empty());

    // Times no record holds are a warning, which strict refuses too.
    inputs[0].readingWarnings = 0;
    // The point in the middle has no time and must draw no warning: the two beside it share a
    // single one.
    inputs[0].list.points = {MapPoint(35, 139, "p"), MapPoint(35, 139, "q"), MapPoint(35, 139, "r")};
    inputs[0].list.points[0].time = PointTime{1999, 1, 1, 0, 0, 0};
    inputs[0].list.points[2].time = PointTime{2300, 1, 1, 0, 0, 0};
    const PointDataConversion times = Convert(inputs, options);
    EXPECT_EQ(times.refusal.kind, ConversionRefusal::strictWarnings);
    ASSERT_EQ(times.warnings.size(), 1u);
    EXPECT_EQ(times.warnings[0].file, "a.gpx");
    EXPECT_TRUE(times.errors.empty());
    // The same inputs without strict: the warning stays, but all three points are written and the
    // file has its full size.
    options.strict = false;
    const PointDataConversion written = Convert(inputs, options);
    EXPECT_EQ(written.refusal.kind, ConversionRefusal::none);
    EXPECT_EQ(written.warnings.size(), 1u);
    EXPECT_EQ(written.written.size(), 3u);
    EXPECT_EQ(written.bytes.size(), kPntFileSize);
}

TEST(QuotedNameTest, CutsAfterSixtyCharactersOfAnyWidth)
{
    EXPECT_EQ(QuotedName("東京駅"), "「東京駅」");
    // Sixty characters of three bytes each make 180 bytes, and are still quoted whole: the limit
    // counts characters.
    std::string sixty;
    for (int i = 0; i < 60; ++i) sixty += "あ";
    EXPECT_EQ(QuotedName(sixty), "「" + sixty + "」");
    EXPECT_EQ(QuotedName(sixty + "い"), "「" + sixty + "…」");
    // Bytes that are not UTF-8 count as one character each, so 61 of them lose the last and are
    // cut like any other name.
    EXPECT_EQ(QuotedName(std::string(61, '\xFF')), "「" + std::string(60, '\xFF') + "…」");
}

} // namespace
} // namespace tavrik

namespace tavrik {
namespace {

// The user's own choice, as the window gives it: those points in that order with their edits,
// whatever the other choosing options say; the inputs left as they were.
TEST_F(MapConversionTest, AChoiceWritesExactlyItsPointsInItsOrderWithTheirEdits)
{
    // The fourth point of the merge, index 3. The bytes of its own name are set as well, to show
    // below that a typed name wins over them.
    Point fromRecord = MapPoint(35.3, 139.3, "記録");
    fromRecord.jisName = std::string("\xFF" "R", 2);
    std::vector<ConversionInput> inputs;
    inputs.push_back(MapInput("a.gpx", {MapPoint(35, 139, "A"), MapPoint(35.1, 139.1, "B"), MapPoint(35.1, 139.1, "B")}));
    inputs.push_back(MapInput("b.gpx", {fromRecord, MapPoint(51.5, -0.1, "London")}));
    ConversionOptions options;
    options.datum = Datum::wgs84;
    options.dropDuplicates = true; // the choice replaces it: the repeat chosen is written
    // The indexes run over all the inputs: A is 0, the two B are 1 and 2, the record 3 and London
    // 4. An entry may add a name, an icon and a voice code; nullopt for the name keeps the point's
    // own while its icon changes to 180. The second {2} adds no record.
    const std::vector<ChosenPoint> choice{{3, "新しい名前", 7, std::uint16_t{0x8040}}, {2}, {0, std::nullopt, 180}, {1}, {2}};
    // The options hold a pointer, so the list has to outlive the conversion.
    options.choice = &choice;
    // Given as const, the lists cannot be emptied by the gathering, so a window can convert again
    // from what it shows.
    const PointDataConversion result = ConvertToPointData(std::as_const(inputs), "out.PNT", options, sink, clock);
    ASSERT_EQ(result.refusal.kind, ConversionRefusal::none) << result.refusal.text;
    EXPECT_THAT(result.written, ElementsAre(3u, 2u, 0u, 1u)) << "a point chosen twice is written where first chosen";
    EXPECT_EQ(result.points[4].leftOut, LeftOutReason::notChosen);
    EXPECT_EQ(inputs[0].list.points.size(), 3u) << "the lists are left whole";
    PointList records;
    // Read gives back something only when it fails, so false is success here.
    ASSERT_FALSE(CPntReader().Read(result.bytes, records));
    ASSERT_EQ(records.points.size(), 4u);
    EXPECT_EQ(records.points[0].name, "新しい名前") << "a typed name replaces the record's own";
    EXPECT_EQ(records.points[0].icon, 7);
    EXPECT_EQ(records.points[0].voiceCode, 0x8040);
    EXPECT_EQ(records.points[2].icon, 180);
    EXPECT_EQ(records.points[3].icon, 1) << "the defaults where nothing was edited";

    // A point outside chosen refuses, unless the device's range is skipped; one not chosen never does.
    const std::vector<ChosenPoint> outsideFirst{{4}, {0}};
    options.choice = &outsideFirst;
    EXPECT_EQ(Convert(inputs, options).refusal.kind, ConversionRefusal::outside);
    options.skipOutside = true;
    const PointDataConversion skipped = Convert(inputs, options);
    EXPECT_THAT(skipped.written, ElementsAre(0u));
    EXPECT_EQ(skipped.points[4].leftOut, LeftOutReason::outside);
    options.skipOutside = false;
    // London is still among the inputs but not in the choice, so its place does not matter, even
    // with skipOutside off.
    const std::vector<ChosenPoint> first{{0}};
    options.choice = &first;
    EXPECT_EQ(Convert(inputs, options).refusal.kind, ConversionRefusal::none);
}

TEST_F(MapConversionTest, AChoiceOfNoneOrOfMoreThanFitIsRefusedNamingTheChoiceAsTheWayOut)
{
    std::vector<Point> many;
    for (int i = 0; i < 260; ++i) many.push_back(MapPoint(35 + i * 0.001, 139, "P" + std::to_string(i)));
    ConversionOptions options;
    std::vector<ChosenPoint> chosen;
    // The options point at this list, so the entries added or removed later count in the next
    // conversion without setting it again.
    options.choice = &chosen;
    // The pointer is set and the list is empty: that means no points chosen, not that the other
    // options choose.
    const PointDataConversion none = Convert({MapInput("a.gpx", many)}, options);
    EXPECT_EQ(none.refusal.kind, ConversionRefusal::noPoints);
    EXPECT_EQ(none.refusal.helps, ConversionOption::choice);
    // One more than the 250 records. A choice is refused as too many and not cut to fit, so the
    // user decides what to drop.
    for (std::size_t k = 0; k < 251; ++k) chosen.push_back({k});
    const PointDataConversion over = Convert({MapInput("a.gpx", many)}, options);
    EXPECT_EQ(over.refusal.kind, ConversionRefusal::tooMany);
    EXPECT_EQ(over.refusal.helps, ConversionOption::choice);
    EXPECT_EQ(over.refusal.file, "out.PNT");
    EXPECT_THAT(over.refusal.text, HasSubstr("251 個"));
    chosen.pop_back();
    // With one entry removed the choice fits exactly, though the input still has 260 points: only
    // the chosen ones count.
    EXPECT_EQ(Convert({MapInput("a.gpx", many)}, options).written.size(), 250u);
}

} // namespace
} // namespace tavrik

/*
 * Runs ConvertToPointData on point lists built in memory, as if read from GPX files, and checks
 * what it reports about each point, its warnings, errors and counts, and the bytes it produces.
 * The bytes of a successful conversion go back through ReadPointDataPoints, so the test sees what
 * a reader finds in them; a refused conversion must give a reason and no bytes. A separate test
 * covers how QuotedName shortens long names.
 */
#include "core/conversion/map_conversion.h"

#include <gtest/gtest.h>

#include "core/formats/pnt/pnt_reader.h"
#include "core/geo/coordinate_degrees.h"
#include "core/text/quoted_name.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/recording_sink.h"

namespace tavrik {
namespace {

// Takes degrees and stores fine counts, the unit the conversion works in. A path of -1 means the
// point belongs to no path; otherwise it is an index into the paths of the same list.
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

// The output is named out.PNT in every conversion, so a message about the result as a whole can be
// told from one about an input file. The fixed clock keeps the current time out of the results.
class MapConversionTest : public ::testing::Test {
protected:
    PointDataConversion Convert(std::vector<ConversionInput> inputs, const ConversionOptions& options)
    {
        return ConvertToPointData(inputs, "out.PNT", options, sink, clock);
    }

    testing::CRecordingSink sink;
    testing::CFixedClock clock;
};

TEST_F(MapConversionTest, GivesEveryPointAsWrittenWithItsNotesAndTheBytesOfTheWrittenOnes)
{
    ConversionOptions options;
    options.datum = Datum::wgs84;
    // With this set, London is left out with a note and the rest is written. The refusal test
    // below leaves it at its default, and there one outside point stops the whole conversion.
    options.skipOutside = true;
    std::vector<ConversionInput> inputs;
    inputs.push_back(MapInput("a.gpx", {MapPoint(35, 139, "髙島屋"), MapPoint(51.5, -0.12, "London")}));
    inputs.push_back(MapInput("b.gpx", {MapPoint(35.1, 139.1, "")}, {{PathKind::track, "", 1}}));
    inputs[1].list.points[0].path = 0;
    inputs[1].list.points[0].pathNumber = 1;
    const PointDataConversion result = Convert(std::move(inputs), options);

    EXPECT_EQ(result.refusal, ConversionRefusal::none);
    ASSERT_EQ(result.points.size(), 3u);
    EXPECT_TRUE(result.points[0].written);
    ASSERT_EQ(result.points[0].notes.size(), 1u);
    EXPECT_NE(result.points[0].notes[0].find("〓 にします"), std::string::npos);
    EXPECT_FALSE(result.points[1].written);
    EXPECT_EQ(result.points[1].notes, std::vector<std::string>{"機器の範囲の外なので書き込みません"});
    EXPECT_EQ(result.points[2].point.name, "b 1"); // a track point without names: the file's
    EXPECT_EQ(result.points[2].input, 1u);
    // The result lists all three points, written or not, and the two counts split them: two
    // written and one outside.
    EXPECT_EQ(result.writtenCount, 2u);
    EXPECT_EQ(result.outsideCount, 1u);
    ASSERT_EQ(result.warnings.size(), 2u);
    EXPECT_EQ(result.warnings[0].file, "a.gpx");
    EXPECT_EQ(result.warnings[1].file, "out.PNT"); // the summary of a merge names the output
    const PointList written = ReadPointDataPoints(std::vector<std::uint8_t>(result.bytes.begin(), result.bytes.end()));
    ASSERT_EQ(written.points.size(), 2u);
    // London is not in the bytes, so the point at index 2 of the result is at index 1 here.
    EXPECT_EQ(written.points[1].name, "b 1");
}

TEST_F(MapConversionTest, RefusesWithTheReasonAndNoBytes)
{
    std::vector<Point> many;
    // The points are all identical, so this case also shows that duplicates count one by one
    // towards the limit.
    for (int i = 0; i < 251; ++i) many.push_back(MapPoint(35, 139, "p"));
    const struct {
        const char* name;
        std::vector<Point> points;
        std::vector<PointPath> paths;
        ConversionRefusal refusal;
        std::string file;
    } cases[] = {
        {"nothing", {}, {{PathKind::track, "t", 426}}, ConversionRefusal::noPoints, "a.gpx"},
        {"outside", {MapPoint(35, 139, "p"), MapPoint(-1, 139, "s")}, {}, ConversionRefusal::outside, "a.gpx"},
        {"too many", many, {}, ConversionRefusal::tooMany, "out.PNT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionOptions options;
        options.datum = Datum::wgs84;
        std::vector<ConversionInput> inputs;
        inputs.push_back(MapInput("a.gpx", c.points, c.paths));
        const PointDataConversion result = Convert(std::move(inputs), options);
        EXPECT_EQ(result.refusal, c.refusal);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors.front().file, c.file);
        EXPECT_TRUE(result.bytes.empty());
    }
}

// The limit counts characters, not bytes: sixty あ are 180 bytes and stay whole. A 61st character
// is replaced by the ellipsis, which comes on top of the sixty. Bytes that are not UTF-8 count as
// one character each and are kept as they are.
TEST(QuotedNameTest, CutsAfterSixtyCharactersOfAnyWidth)
{
    EXPECT_EQ(QuotedName("東京駅"), "「東京駅」");
    std::string sixty;
    for (int i = 0; i < 60; ++i) sixty += "あ";
    EXPECT_EQ(QuotedName(sixty), "「" + sixty + "」");
    EXPECT_EQ(QuotedName(sixty + "い"), "「" + sixty + "…」");
    EXPECT_EQ(QuotedName(std::string(61, '\xFF')), "「" + std::string(60, '\xFF') + "…」");
}

} // namespace
} // namespace tavrik

// Choosing the points written from the command line: the nearest to a place within a distance,
// told on one line; a device's point data file merged with the GPX exported from it, each point
// once; nothing within the distance refused. tavrik-cli run as a child process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/formats/pnt/pnt_reader.h"
#include "core/text/quoted_name.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/written_points.h"
#include "tests/support/random_point_data.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using ::testing::ElementsAre;
using testing::Lines;
using testing::RunCli;
using testing::WrittenNames;
using Bytes = std::vector<std::uint8_t>;

// Stations around Tokyo station, and Osaka's; their distances from Tokyo station by geod on
// the sphere of the earth's mean radius: 767 m, 1211 m, 1979 m, 6134 m, 403 km.
const std::string kStations = "name,lat,lon\n"
                              "新宿,35.690921,139.700258\n"
                              "神田,35.691690,139.770883\n"
                              "東京駅,35.681236,139.767125\n"
                              "大阪,34.702485,135.495951\n"
                              "秋葉原,35.698353,139.773114\n"
                              "有楽町,35.675069,139.763328\n";
const std::string kTokyoStation = "35.681236,139.767125";

class ChoosingTest : public ::testing::Test {
protected:
    void SetUp() override { testing::WriteFileBytes(dir.File("stations.csv"), Bytes(kStations.begin(), kStations.end())); }

    testing::CTempDir dir;
};

TEST_F(ChoosingTest, WritesTheNearestWithinTheDistanceAndSaysHowFarTheFarthestIs)
{
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::string> written;
        std::string summary;
    } cases[] = {
        {"all, nearest first", {"--near", kTokyoStation},
         {"東京駅", "有楽町", "神田", "秋葉原", "新宿", "大阪"},
         "6 地点を書き込みました (近い順、最も遠い地点 403.1 km)"},
        {"within 2 km", {"--near", kTokyoStation, "--within", "2"},
         {"東京駅", "有楽町", "神田", "秋葉原"},
         "4 地点を書き込みました (近い順、2 km 以内、最も遠い地点 2.0 km、ほかの 2 地点は書き込みません)"},
        {"the first 2 within 1.5 km", {"--near", kTokyoStation, "--within", "1.5", "--first", "2"},
         {"東京駅", "有楽町"},
         "2 地点を書き込みました (近い順、1.5 km 以内、最も遠い地点 767 m、ほかの 4 地点は書き込みません)"},
        {"the place in degrees, minutes and seconds", {"--near", "北緯35度40分52.45秒,東経139度46分1.65秒", "--within", "1.3"},
         {"東京駅", "有楽町", "神田"},
         "3 地点を書き込みました (近い順、1.3 km 以内、最も遠い地点 1.2 km、ほかの 3 地点は書き込みません)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"convert", "--datum", "wgs84", "-o", "near.PNT"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("stations.csv");
        const testing::CliResult result = RunCli(arguments, dir.Path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(Lines(result.err), std::vector<std::string>{"tavrik-cli: stations.csv: " + c.summary});
        EXPECT_EQ(result.out, "near.PNT に " + std::to_string(c.written.size()) + " 地点を書き込みました\n");
        EXPECT_EQ(WrittenNames(dir, "near.PNT"), c.written);
    }
}

TEST_F(ChoosingTest, RefusesWhenNothingIsWithinTheDistanceAndWritesNothing)
{
    const testing::CliResult result =
        RunCli({"convert", "--datum", "tokyo", "--near", "35.6,139.6", "--within", "0.5", "stations.csv"}, dir.Path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(Lines(result.err),
                ElementsAre("tavrik-cli: stations.csv: 指定の場所から 0.5 km 以内に地点がありません (それより遠い地点 6 個は書き込みません)",
                            "tavrik-cli: stations.csv: 変換できませんでした"));
    EXPECT_EQ(dir.List(), std::vector<std::string>{"stations.csv"});
}

// The device's own file and the GPX written from it are the same points, in either datum: the
// merge of the two, more than fit together, gives the point data file's records byte for byte,
// the GPX's points told as repeats.
TEST(DropDuplicatesTest, APointDataFileMergedWithItsOwnGpxGivesItsRecords)
{
    const char* const characters[] = {"A", "z", "7", "-", "ｱ", "ｶﾞ", "あ", "東", "京", "駅", "前"};
    for (const char* datum : {"tokyo", "wgs84"}) {
        SCOPED_TRACE(datum);
        testing::CTempDir dir;
        const Bytes original = testing::RandomPointData(2027, 200, characters);
        testing::WriteFileBytes(dir.File("device.PNT"), original);
        ASSERT_EQ(RunCli({"inspect", "--gpx", "--datum", datum, "-o", "device.gpx", "device.PNT"}, dir.Path()).exitCode, 0);

        const testing::CliResult refused = RunCli({"convert", "--datum", datum, "-o", "both.PNT", "device.PNT", "device.gpx"}, dir.Path());
        EXPECT_EQ(refused.exitCode, 1) << "400 points do not fit without leaving out the repeats";

        const testing::CliResult result =
            RunCli({"convert", "--datum", datum, "--drop-duplicates", "-o", "both.PNT", "device.PNT", "device.gpx"}, dir.Path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(testing::ReadFileBytes(dir.File("both.PNT")) == original) << "the merge is not the device's file";
        const PointList points = ReadPointDataPoints(original);
        EXPECT_EQ(Lines(result.err), std::vector<std::string>{"tavrik-cli: both.PNT: 重複する 200 地点を除きました (同じ名前で 30 m 以内): " +
                                                              QuotedName(points.points[0].name) + "、" +
                                                              QuotedName(points.points[1].name) + "、" +
                                                              QuotedName(points.points[2].name) + " ほか"});
        EXPECT_EQ(result.out, "both.PNT に 200 地点を書き込みました\n");
    }
}

} // namespace
} // namespace tavrik

// Map files as people have them: points abroad, files of tracks or lines only, track points
// named and spread, GeoJSON, and the messages about them: tavrik-cli run as a child process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/formats/pnt/pnt_reader.h"
#include "core/geo/coordinate_degrees.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/pnt_expectations.h"
#ifndef _WIN32
#include "tests/support/command_output.h"
#endif
#include "tests/support/temp_dir.h"
#include "tests/cli/written_points.h"

namespace tavrik {
namespace {

using ::testing::HasSubstr;
using testing::Bytes;
using testing::Lines;
using testing::RunCli;
using testing::WriteText;
using testing::WrittenPoints;

// The name goes in unescaped, so it must hold no & or <. std::to_string writes six decimals, so 35
// becomes "35.000000". The newline at the end gives one waypoint one line, which the line numbers
// in the expected messages count on.
std::string Waypoint(double lat, double lon, const std::string& name)
{
    return "<wpt lat=\"" + std::to_string(lat) + "\" lon=\"" + std::to_string(lon) + "\"><name>" + name + "</name></wpt>\n";
}

std::string Gpx(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\">\n" + body + "</gpx>\n";
}

// A walk as hiking apps export it: metadata, one named track of `count` points with elevation
// and time, no waypoint. The path bends, so that spacing by distance is not spacing by count.
std::string TrackGpx(int count, const std::string& trackName)
{
    // With a name, the lines fall as metadata 3, trk 4, name 5, trkseg 6 and the first trkpt 7.
    // The metadata is written on one line even when the name is empty.
    std::string body = " <metadata><name>" + trackName + "</name><time>2023-05-01T00:50:00Z</time></metadata>\n <trk>\n";
    // An empty name leaves the element out altogether, which makes a track without a name rather
    // than one with an empty name, and moves the points up by one line.
    if (!trackName.empty()) body += "  <name>" + trackName + "</name>\n";
    body += "  <trkseg>\n";
    for (int i = 0; i < count; ++i) {
        // t runs from 0 at the first point to 1 at the last. count must be 2 or more, because a
        // single point would divide zero by zero.
        const double t = static_cast<double>(i) / (count - 1);
        // Slow at the start (dense points), fast at the end.
        const double along = t * t;
        // A formatted point takes a little over 100 characters, so the buffer holds it whole; a
        // longer format must still fit, since snprintf would cut off the closing tag.
        char point[200];
        // Points lie one minute apart from 01:00, and minutes carry over into the hour: i = 425
        // gives 08:05. The fourth point, i = 3, has 01:03:00, which a test below looks up by this
        // text. The hour stays below 24 up to i = 1379.
        std::snprintf(point, sizeof point,
                      "   <trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%d</ele><time>2023-05-01T%02d:%02d:00Z</time></trkpt>\n",
                      34.66 + 0.05 * along + 0.01 * std::sin(along * 9), 132.15 + 0.04 * along, 800 + i, 1 + i / 60, i % 60);
        body += point;
    }
    // Closing the segment, the track and the gpx element here keeps callers free to insert text
    // into a complete document, as the spread test does.
    return Gpx(body + "  </trkseg>\n </trk>\n");
}

// Of the seven places, three lie within 0 to 90 degrees north and 0 to 180 east: 東京駅, 札幌 and Tour
// Eiffel. The other four have a negative latitude, a negative longitude or both. A plain run must
// refuse the file for them, and --skip-outside must write the three that remain.
TEST(PointsOutsideTest, RefusesNamingTheFirstAndTheOptionOrLeavesThemOutWithOneLine)
{
    testing::CTempDir dir;
    WriteText(dir, "world.gpx",
              Gpx(Waypoint(35.681236, 139.767125, "東京駅") + Waypoint(51.5007, -0.1246, "Big Ben") +
                  Waypoint(-33.8568, 151.2153, "Opera House") + Waypoint(40.6892, -74.0445, "Liberty") +
                  Waypoint(43.0642, 141.3469, "札幌") + Waypoint(48.8584, 2.2945, "Tour Eiffel") +
                  Waypoint(-22.9519, -43.2105, "Cristo")));
    const Bytes good(64048, 7);
    // world.PNT is the name the command derives from world.gpx. Filling it beforehand shows
    // whether a refused run touches an output that is already there.
    testing::WriteFileBytes(dir.File("world.PNT"), good);

    const testing::CliResult refused = RunCli({"convert", "--datum", "wgs84", "world.gpx"}, dir.Path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(Lines(refused.err),
              (std::vector<std::string>{"tavrik-cli: world.gpx: <wpt> 2 (4 行目) 「Big Ben」: 緯度 51.5007000、経度 -0.1246000 は"
                                        "ポイントデータファイルの範囲 (緯度 0〜90 度、経度 0〜180 度) の外です。範囲の外の地点はほかに 3 個あります"
                                        " (機器に入る地点だけを書き込むには --skip-outside)",
                                        "tavrik-cli: world.gpx: 変換できませんでした"}));
    // The bytes must be unchanged, so the refusal has to come before the output is opened for
    // writing or replaced.
    EXPECT_TRUE(testing::ReadFileBytes(dir.File("world.PNT")) == good);

    // The same input and the same existing output now succeed: leaving points out is told on
    // standard error but does not make the exit code a failure, and the old world.PNT is replaced.
    const testing::CliResult skipped = RunCli({"convert", "--skip-outside", "--datum", "wgs84", "world.gpx"}, dir.Path());
    ASSERT_EQ(skipped.exitCode, 0) << skipped.err;
    EXPECT_EQ(skipped.out, "world.PNT に 3 地点を書き込みました\n");
    // Three of the four names are listed and ほか covers the fourth, Cristo, so the line stays short
    // however many points are left out.
    EXPECT_EQ(Lines(skipped.err), (std::vector<std::string>{"tavrik-cli: world.gpx: 機器の範囲 (緯度 0〜90 度、経度 0〜180 度) の外の "
                                                            "4 地点を除きました: 「Big Ben」、「Opera House」、「Liberty」 ほか"}));
    const PointList written = WrittenPoints(dir, "world.PNT");
    ASSERT_EQ(written.points.size(), 3u);
    // Joining the names checks in one comparison which points were kept and that they keep the
    // order of the input.
    EXPECT_EQ(written.points[0].name + written.points[1].name + written.points[2].name, "東京駅札幌Tour Eiffel");

    // Nothing the device can hold: nothing written. --all-points is named only where it would
    // read more: beside a track.
    WriteText(dir, "abroad.gpx", Gpx(Waypoint(51.5007, -0.1246, "Big Ben")));
    // The track point at 35, 139 lies inside the range, but without --all-points it is not read as
    // a point. The waypoint is thus the one point left out, and the message has a reason to offer
    // the option.
    WriteText(dir, "walk.gpx",
              Gpx(Waypoint(51.5007, -0.1246, "Big Ben") + "<trk><trkseg><trkpt lat=\"35\" lon=\"139\"/></trkseg></trk>"));
    // Both files must give the same message with a count of 1; the hint about --all-points is the
    // sole difference, added for walk.gpx.
    for (const std::string file : {"abroad.gpx", "walk.gpx"}) {
        SCOPED_TRACE(file);
        const testing::CliResult none = RunCli({"convert", "--skip-outside", "--datum", "wgs84", file}, dir.Path());
        EXPECT_EQ(none.exitCode, 1);
        EXPECT_EQ(Lines(none.err),
                  (std::vector<std::string>{"tavrik-cli: " + file + ": 機器の範囲に入る地点がありません (範囲の外の 1 地点を除きました)" +
                                                (file == "walk.gpx" ? " (トラックやルートの点を地点にするには --all-points)" : ""),
                                            "tavrik-cli: " + file + ": 変換できませんでした"}));
    }
    // Neither abroad.PNT nor walk.PNT may appear, not even as an empty file, and no temporary file
    // may be left beside the inputs.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"abroad.gpx", "walk.gpx", "world.PNT", "world.gpx"}));
}

// A shared table with a few icons the device does not have: written with the chosen icon and
// one warning, which --strict refuses.
TEST(IconTest, AnIconOutsideTheDevicesTakesTheChosenOneWithAWarningThatStrictRefuses)
{
    testing::CTempDir dir;
    WriteText(dir, "shared.csv", "name,lat,lon,icon\n駅,35,139,12\n寺,35.1,139,250\n社,35.2,139,0\n");
    const testing::CliResult result = RunCli({"convert", "--icon", "7", "--datum", "wgs84", "shared.csv"}, dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Two bad icons share one warning: the first is named with its line and its number 250, and
    // the other is counted as ほか 1 個.
    EXPECT_EQ(Lines(result.err), (std::vector<std::string>{"tavrik-cli: shared.csv: 3 行目 「寺」 ほか 1 個: アイコン番号「250」などは "
                                                           "1〜180 にないため、変換で選ぶアイコンにします"}));
    const PointList written = WrittenPoints(dir, "shared.PNT");
    ASSERT_EQ(written.points.size(), 3u);
    // A valid icon must survive --icon 7; the option fills in for the two rows whose number the
    // device lacks and does not override the rest.
    EXPECT_EQ(written.points[0].icon, 12);
    EXPECT_EQ(written.points[1].icon, 7);
    EXPECT_EQ(written.points[2].icon, 7);

    // A separate output name is needed because shared.PNT already exists from the first run. The
    // directory listing can then prove that strict.PNT was never left behind. The refusal is
    // reported under the output's name, not the input's.
    const testing::CliResult strict = RunCli({"convert", "--strict", "--datum", "wgs84", "-o", "strict.PNT", "shared.csv"}, dir.Path());
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_THAT(strict.err, HasSubstr("tavrik-cli: strict.PNT: --strict のため、警告があるので書き込みません"));
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"shared.PNT", "shared.csv"}));
}

// The leading space belongs to the text, because it is appended directly to a message. The same
// words end the message for walk.gpx in the test of points outside.
const std::string kAllPointsHint = " (トラックやルートの点を地点にするには --all-points)";

// Files of tracks, routes, lines or areas and files with nothing in them all fail with exit code
// 1, but the message differs by content: it counts what was found, and adds the hint where
// --all-points would give points.
TEST(NoPointsTest, WritesNothingAndSaysWhatTheFileHolds)
{
    // One line of three points and one polygon. The polygon's ring has four coordinates, yet the
    // expected message counts 3 points, so ring corners must not be added to those of the line.
    std::string kmlLines = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
                           "<name>My Map</name><Folder><name>レイヤ 1</name>"
                           "<Placemark><name>散歩道</name><styleUrl>#line-1</styleUrl><LineString><tessellate>1</tessellate>"
                           "<coordinates>\n139.70,35.65,0\n139.71,35.66,0\n139.72,35.66,0\n</coordinates></LineString></Placemark>"
                           "<Placemark><name>公園</name><Polygon><outerBoundaryIs><LinearRing><coordinates>139.7,35.6,0 "
                           "139.8,35.6,0 139.8,35.7,0 139.7,35.6,0</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>"
                           "</Folder></Document></kml>\n";
    // The two files without any shape, empty.gpx and header.csv, expect the bare sentence with no
    // hint, since --all-points would find nothing there either. For GeoJSON the line is counted
    // but its points are not.
    const struct {
        const char* file;
        std::string content;
        std::string holds; // and --all-points named as the way to its track, route or line points
    } cases[] = {
        {"walk.gpx", TrackGpx(426, "恐羅漢山"), "トラック 1 本、426 点のほかに、書き込む地点がありません" + kAllPointsHint},
        {"route.gpx", Gpx("<rte><name>r</name><rtept lat=\"35\" lon=\"139\"/><rtept lat=\"35.1\" lon=\"139\"/></rte>"),
         "ルート 1 本、2 点のほかに、書き込む地点がありません" + kAllPointsHint},
        {"map.kml", kmlLines, "線 1 本、3 点と面 1 個のほかに、書き込む地点がありません" + kAllPointsHint},
        {"empty.gpx", Gpx(""), "書き込む地点がありません"},
        {"header.csv", "name,lat,lon\n", "書き込む地点がありません"},
        {"lines.geojson", "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":{},"
                          "\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[139,35],[139.1,35.1]]}}]}",
         "線 1 本のほかに、書き込む地点がありません" + kAllPointsHint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testing::CTempDir dir;
        WriteText(dir, c.file, c.content);
        // The derived name is rebuilt by cutting at the first dot, which is right as long as the
        // file names in the table hold a single dot.
        const std::string output = std::string(c.file).substr(0, std::string(c.file).find('.')) + ".PNT";
        const Bytes good(64048, 7); // a good output of before stays
        testing::WriteFileBytes(dir.File(output), good);
        const testing::CliResult result = RunCli({"convert", "--datum", "wgs84", c.file}, dir.Path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        // Comparing all lines, not just the first, also proves that no warning comes before the
        // refusal.
        EXPECT_EQ(Lines(result.err),
                  (std::vector<std::string>{"tavrik-cli: " + std::string(c.file) + ": " + c.holds,
                                            "tavrik-cli: " + std::string(c.file) + ": 変換できませんでした"}));
        EXPECT_TRUE(testing::ReadFileBytes(dir.File(output)) == good);
    }
}

// Numbering applies to points without a name of their own. The number follows the name of the
// track, route or line, and if that has none, the name of the file.
TEST(AllPointsTest, NamesTrackRouteAndLinePointsFromTheirPathOrTheFile)
{
    testing::CTempDir dir;
    WriteText(dir, "恐羅漢山.gpx", TrackGpx(5, "")); // the track without a name: the file's
    // The route's second point keeps its own name, 分岐, instead of a number. The track has two
    // segments of one point each and expects 往路 1 and 往路 2, so numbering must run on across
    // segments rather than start again. The waypoint comes first, then the route, then the track,
    // as in the file.
    WriteText(dir, "named.gpx",
              Gpx(Waypoint(35, 139, "駐車場") + "<rte><name>周回</name><rtept lat=\"35.1\" lon=\"139\"/>"
                  "<rtept lat=\"35.2\" lon=\"139\"><name>分岐</name></rtept></rte>"
                  "<trk><name>往路</name><trkseg><trkpt lat=\"35.3\" lon=\"139\"/></trkseg>"
                  "<trkseg><trkpt lat=\"35.4\" lon=\"139\"/></trkseg></trk>"));
    WriteText(dir, "line.kml",
              "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><Placemark><name>散歩道</name><LineString>"
              "<coordinates>139.70,35.65,0 139.71,35.66,0</coordinates></LineString></Placemark></Document></kml>");
    const struct {
        const char* file;
        std::vector<std::string> names;
    } cases[] = {
        {"恐羅漢山.gpx", {"恐羅漢山 1", "恐羅漢山 2", "恐羅漢山 3", "恐羅漢山 4", "恐羅漢山 5"}},
        {"named.gpx", {"駐車場", "周回 1", "分岐", "往路 1", "往路 2"}},
        {"line.kml", {"散歩道 1", "散歩道 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case has its own input but shares out.PNT, so a later run must replace the output
        // of the one before; the exit code is asserted first so that a stale file is not read as
        // the result.
        const testing::CliResult result = RunCli({"convert", "--all-points", "--datum", "wgs84", "-o", "out.PNT", c.file}, dir.Path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> names;
        for (const Point& p : WrittenPoints(dir, "out.PNT").points) names.push_back(p.name);
        EXPECT_EQ(names, c.names);
    }
}

#ifndef _WIN32
// The positions of a point data file's points in degrees, as "lat,lon" with 4 decimals.
std::vector<std::string> PositionTexts(const PointList& list)
{
    std::vector<std::string> texts;
    for (const Point& p : list.points) {
        char text[64];
        // Stored positions are counts, so dividing by the counts per degree gives degrees. Four
        // decimals are about 11 m of latitude, coarse enough that the rounding of the stored
        // counts rarely shows when compared with another program's text.
        std::snprintf(text, sizeof text, "%.4f,%.4f", p.latitude / kFineCountsPerDegree, p.longitude / kFineCountsPerDegree);
        texts.push_back(text);
    }
    return texts;
}
#endif

// A track too long to keep whole is read more than once for --spread; what its reading warns
// of, though of a point not written, is said once, and a fault in a point not written refuses
// the file as it did when every point was kept.
TEST(SpreadTest, WarnsOfATrackReadForASpreadOnceAndRefusesItsFaultsWhereverTheyLie)
{
    testing::CTempDir dir;
    std::string gpx = TrackGpx(426, "恐羅漢山");
    gpx.insert(gpx.find(" <trk>"), " <wpt lat=\"34.7\" lon=\"132.2\"/>\n");
    std::string icons = gpx;
    // The inner find gives the end tag of the first point, and searching from one character later
    // finds that of the second. Inserting there puts the icon inside point 2.
    const std::size_t second = icons.find("</trkpt>", icons.find("</trkpt>") + 1);
    icons.insert(second, "<sym>icon 999</sym>");
    WriteText(dir, "walk.gpx", icons);
    const testing::CliResult spread = RunCli({"convert", "--all-points", "--spread", "--first", "10", "--datum", "wgs84", "walk.gpx"}, dir.Path());
    ASSERT_EQ(spread.exitCode, 0) << spread.err;
    // Exactly two lines are expected. A second reading of the track that repeated its warnings
    // would add lines and fail here, and dropping warnings of points not written would lose the
    // second line.
    EXPECT_EQ(Lines(spread.err),
              (std::vector<std::string>{"tavrik-cli: walk.gpx: 名前のない地点が 1 個あります。「walk 1」のように、ファイルの名前と番号を名前にします",
                                        "tavrik-cli: walk.gpx: <trkpt> 2 (9 行目) 「」: アイコン番号「999」は 1〜180 にないため、変換で選ぶアイコンにします"}));
    EXPECT_EQ(spread.out, "walk.PNT に 10 地点を書き込みました\n");
    std::vector<std::string> names;
    for (const Point& p : WrittenPoints(dir, "walk.PNT").points) names.push_back(p.name);
    EXPECT_THAT(names, ::testing::Not(::testing::Contains("恐羅漢山 2"))); // the point of the bad icon

    // This starts again from gpx, not icons, so the bad time is the one fault. The text is 20
    // characters long and is replaced by one of equal length whose seconds, 99, no clock has. It
    // belongs to track point 4.
    std::string times = gpx;
    times.replace(times.find("2023-05-01T01:03:00Z"), 20, "2023-05-01T01:03:99Z");
    WriteText(dir, "walk.gpx", times);
    // The output gets a new name because walk.PNT exists from the run above; a check that no file
    // exists would otherwise mean nothing.
    const testing::CliResult fault = RunCli({"convert", "--all-points", "--spread", "--first", "10", "--datum", "wgs84", "-o", "fault.PNT", "walk.gpx"}, dir.Path());
    EXPECT_EQ(fault.exitCode, 1);
    EXPECT_EQ(Lines(fault.err).front(), "tavrik-cli: walk.gpx: 11 行目: <trkpt> 4 (11 行目): <time> が日時ではありません: 2023-05-01T01:03:99Z");
    EXPECT_FALSE(std::filesystem::exists(dir.File("fault.PNT")));
}

// The track has 426 points and a point data file takes 250. Without --spread the command must
// refuse rather than cut the track short, and with it the kept points must include both ends.
TEST(SpreadTest, RefusesMoreThanFitWithoutSpreadAndSpreadsThemWithIt)
{
    testing::CTempDir dir;
    WriteText(dir, "walk.gpx", TrackGpx(426, "恐羅漢山"));
    // The empty entry tries the file's own limit of 250, the other the limit of 20 set by --first.
    // Both are below 426, but the message must give the limit that applies.
    for (const std::vector<std::string>& limit : {std::vector<std::string>{}, {"--first", "20"}}) {
        std::vector<std::string> arguments = {"convert", "--all-points", "--datum", "wgs84", "walk.gpx"};
        // The arguments are built anew on each pass, and the option goes in right after the
        // subcommand, before the input file.
        arguments.insert(arguments.begin() + 1, limit.begin(), limit.end());
        const testing::CliResult refused = RunCli(arguments, dir.Path());
        EXPECT_EQ(refused.exitCode, 1);
        // The file has no waypoint, so the total and the share of track and route points are the
        // same number, 426.
        EXPECT_EQ(Lines(refused.err).front(),
                  "tavrik-cli: walk.gpx: 地点が合わせて 426 個 (うちトラックとルートの点 426 個) あります。" +
                      std::string(limit.empty() ? "ポイントデータファイルには 250 個までしか入りません" : "--first 20 の個数を超えています") +
                      " (トラックとルートの点から均等に選ぶには --spread)");
    }
    EXPECT_EQ(dir.List(), std::vector<std::string>{"walk.gpx"});

    const testing::CliResult all = RunCli({"convert", "--all-points", "--spread", "--datum", "wgs84", "walk.gpx"}, dir.Path());
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(all.out, "walk.PNT に 250 地点を書き込みました\n");
    const PointList kept = WrittenPoints(dir, "walk.PNT");
    ASSERT_EQ(kept.points.size(), 250u);
    // Names carry the point's number in the track, not its place in the output. That is how the
    // last of 250 points can be 恐羅漢山 426, and how the checks below tell which points were chosen.
    EXPECT_EQ(kept.points.front().name, "恐羅漢山 1");
    EXPECT_EQ(kept.points.back().name, "恐羅漢山 426");

    // Spread by distance, not by count: the dense start of the walk gives fewer points than its
    // share of the count. The gaps along the walk stay even.
    const testing::CliResult few = RunCli({"convert", "--all-points", "--spread", "--first", "10", "--datum", "wgs84", "-o", "few.PNT", "walk.gpx"}, dir.Path());
    ASSERT_EQ(few.exitCode, 0) << few.err;
    const PointList ten = WrittenPoints(dir, "few.PNT");
    ASSERT_EQ(ten.points.size(), 10u);
    std::vector<int> numbers;
    // The number is what follows the last space: "恐羅漢山 426" gives 426. Searching from the end
    // keeps this right for a track name that has spaces itself.
    for (const Point& p : ten.points) numbers.push_back(std::stoi(p.name.substr(p.name.rfind(' ') + 1)));
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), 426);
    // Sorted numbers mean that choosing by distance has not put the points out of the order of the
    // walk.
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    // Ten points leave nine gaps, and 426 / 9 is 47 in whole numbers. As along is t squared, a
    // ninth of it is reached at t = 1/3, near point 143, and the bends shift that somewhat. A
    // spread by count would put the second point at about 48.
    EXPECT_GT(numbers[1], 426 / 9) << "the second point lies further along than an even count would put it";

#ifndef _WIN32
    // gpsbabel's simplify filter keeps the same number of the track, its ends among them.
    for (const char* count : {"10", "250"}) {
        SCOPED_TRACE(count);
        // The path is quoted because the command runs through a shell. Standard error is joined to
        // the output so that the assertion below can show why gpsbabel failed; a machine without
        // gpsbabel fails here instead of skipping the comparison.
        const testing::CommandResult babel =
            testing::RunCommand("gpsbabel -t -i gpx -f " + testing::ShellQuote(dir.File("walk.gpx")) +
                                " -x simplify,count=" + count + " -o unicsv -F - 2>&1");
        ASSERT_EQ(babel.exitCode, 0) << babel.output;
        std::vector<std::string> rows = Lines(babel.output);
        rows.erase(rows.begin()); // the header
        std::vector<std::string> babelPositions;
        for (const std::string& row : rows) {
            // A plain split at commas: the loop adds the text before each comma, and the last
            // piece is added after it. "1,34.66,132.15" gives three fields, and the second and
            // third are read as latitude and longitude. Quotes are not interpreted, which is
            // enough for these leading fields.
            const std::vector<std::string> fields = [&] {
                std::vector<std::string> f;
                std::size_t start = 0;
                for (std::size_t comma; (comma = row.find(',', start)) != std::string::npos; start = comma + 1)
                    f.push_back(row.substr(start, comma - start));
                f.push_back(row.substr(start));
                return f;
            }();
            char text[64];
            // The format must be the one PositionTexts uses, since the positions are compared as
            // text.
            std::snprintf(text, sizeof text, "%.4f,%.4f", std::stod(fields[1]), std::stod(fields[2]));
            babelPositions.push_back(text);
        }
        // The results of the two earlier runs are used again: ten for the count of 10, kept for
        // 250. Just the number of points and the two ends are compared, so the points between may
        // differ from gpsbabel's choice.
        const std::vector<std::string> ours = PositionTexts(std::string(count) == "10" ? ten : kept);
        ASSERT_EQ(ours.size(), babelPositions.size());
        EXPECT_EQ(ours.front(), babelPositions.front());
        EXPECT_EQ(ours.back(), babelPositions.back());
    }
#endif
}

TEST(GeoJsonInputTest, ReadsGeoJsonByNameAndJsonByContentAndSaysWhatItPassedOver)
{
    testing::CTempDir dir;
    // Coordinates are in GeoJSON's order, longitude first. The first place takes its name from
    // location inside its properties. The second lies at 0,0 with a comment that it has no
    // location, and must be passed over although 0,0 is within the device's range.
    const std::string takeout =
        "{\"type\":\"FeatureCollection\",\"features\":[{\"geometry\":{\"coordinates\":[139.7454316,35.6585805],"
        "\"type\":\"Point\"},\"properties\":{\"date\":\"2023-05-01T10:00:00Z\",\"google_maps_url\":\"http://maps.google.com/?cid=1\","
        "\"location\":{\"address\":\"東京都港区芝公園４丁目２−８\",\"country_code\":\"JP\",\"name\":\"東京タワー\"}},\"type\":\"Feature\"},"
        "{\"geometry\":{\"coordinates\":[0,0],\"type\":\"Point\"},\"properties\":{\"Comment\":\"No location information is "
        "available for this saved place\",\"date\":\"2023-05-02T10:00:00Z\",\"google_maps_url\":\"http://maps.google.com/?q=x\"},"
        "\"type\":\"Feature\"}]}";
    WriteText(dir, "Saved Places.json", takeout);
    WriteText(dir, "point.geojson", "{\"type\":\"Point\",\"coordinates\":[141.3469,43.0642]}");
    WriteText(dir, "other.json", "{\"name\":\"not a map\"}");
    WriteText(dir, "broken.json", "{\"type\":\"FeatureCollection\",\n\"features\":[}");

    const testing::CliResult saved = RunCli({"convert", "--datum", "wgs84", "Saved Places.json"}, dir.Path());
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    ASSERT_EQ(Lines(saved.err).size(), 1u);
    EXPECT_THAT(saved.err, HasSubstr("tavrik-cli: Saved Places.json: 位置のない場所 1 件を読み飛ばします"));
    const PointList places = WrittenPoints(dir, "Saved Places.PNT");
    ASSERT_EQ(places.points.size(), 1u);
    EXPECT_EQ(places.points[0].name, "東京タワー");

    // A bare geometry, without a Feature around it, is a whole GeoJSON document too. It has no
    // name, and the test asks just that its point is written.
    const testing::CliResult bare = RunCli({"convert", "--datum", "wgs84", "point.geojson"}, dir.Path());
    ASSERT_EQ(bare.exitCode, 0) << bare.err;
    EXPECT_EQ(WrittenPoints(dir, "point.PNT").points.size(), 1u);

    // A .json of neither kind says which JSON it is not, or where it is no JSON.
    const testing::CliResult other = RunCli({"convert", "--datum", "wgs84", "other.json", "broken.json"}, dir.Path());
    EXPECT_EQ(other.exitCode, 1);
    // Both inputs are reported, in the order given, so a failure of the first must not stop the
    // second from being tried.
    EXPECT_EQ(Lines(other.err),
              (std::vector<std::string>{"tavrik-cli: other.json: GeoJSON (最上位の type が FeatureCollection、Feature、ジオメトリ) でも "
                                        "Overpass JSON (最上位に elements の配列) でもない JSON です (最上位は項目 name)",
                                        "tavrik-cli: other.json: 変換できませんでした",
                                        "tavrik-cli: broken.json: 2 行目: JSON として読めません (JSON の書き方に誤りがあります: })",
                                        "tavrik-cli: broken.json: 変換できませんでした"}));
    // A .json needs the datum as every map format does.
    EXPECT_EQ(RunCli({"convert", "Saved Places.json"}, dir.Path()).exitCode, 2);
}

// An export of OpenStreetMap, by its extension and by its content under the point data file's
// name; what is no point told in one line.
TEST(OpenStreetMapInputTest, WritesTheNamedNodesAndSaysWhatItPassedOver)
{
    testing::CTempDir dir;
    // Node 1 has both name and name:ja, and the Japanese one must win. Node 2 has no name. Node 3
    // has the plain name alone and falls back to it. The way has a name but is no point, and
    // referring to node 2 does not make that node one.
    const std::string osm = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\" generator=\"CGImap 0.9.3\">\n"
                            " <node id=\"1\" lat=\"35.6812362\" lon=\"139.7671248\"><tag k=\"name\" v=\"Tokyo\"/>"
                            "<tag k=\"name:ja\" v=\"東京駅\"/></node>\n"
                            " <node id=\"2\" lat=\"35.68\" lon=\"139.76\"/>\n"
                            " <node id=\"3\" lat=\"35.69\" lon=\"139.77\"><tag k=\"name\" v=\"Cafe\"/></node>\n"
                            " <way id=\"4\"><nd ref=\"2\"/><nd ref=\"3\"/><tag k=\"name\" v=\"道\"/></way>\n</osm>\n";
    WriteText(dir, "map.osm", osm);
    const testing::CliResult result = RunCli({"convert", "--datum", "wgs84", "map.osm"}, dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "map.PNT に 2 地点を書き込みました\n");
    // The unnamed node and the way are counted in a single line, and the run still succeeds.
    EXPECT_EQ(Lines(result.err),
              (std::vector<std::string>{"tavrik-cli: map.osm: 名前のないノード 1 個、ウェイ 1 本は地点ではないため書き込みません (地点にするのは名前のあるノードです)"}));
    const PointList written = WrittenPoints(dir, "map.PNT");
    ASSERT_EQ(written.points.size(), 2u);
    EXPECT_EQ(written.points[0].name, "東京駅");
    EXPECT_EQ(written.points[1].name, "Cafe");
    // Without the device's datum it is refused as every map format is.
    EXPECT_EQ(RunCli({"convert", "map.osm"}, dir.Path()).exitCode, 2);
}

// A track whose device wrote its empty time (1901) and a point of a year past what a record
// holds: written, those records with the time of the conversion, and one line says so; strict
// refuses it as every warning.
TEST(DeviceTimeTest, ATimeNoRecordHoldsTakesTheConversionsWithOneLine)
{
    testing::CTempDir dir;
    // The waypoint has no time at all, so its record takes the time of the conversion. That makes
    // it the yardstick for the records whose own time cannot be held.
    std::string body = " <wpt lat=\"35.1\" lon=\"139.1\"><name>no time</name></wpt>\n <trk><name>log</name><trkseg>\n";
    for (int i = 0; i < 6; ++i)
        body += "  <trkpt lat=\"35.2\" lon=\"139.2\"><time>1901-12-13T20:45:52Z</time></trkpt>\n";
    body += "  <trkpt lat=\"35.3\" lon=\"139.3\"><time>2300-01-01T00:00:00Z</time></trkpt>\n"
            "  <trkpt lat=\"35.4\" lon=\"139.4\"><time>2023-05-01T01:02:03Z</time></trkpt>\n </trkseg></trk>\n";
    WriteText(dir, "log.gpx", Gpx(body));
    const testing::CliResult result =
        RunCli({"convert", "--all-points", "--datum", "wgs84", "--time-zone", "+09:00", "log.gpx"}, dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The time is shown in the zone asked for: 20:45:52 UTC on the 13th is 05:45:52 on the 14th at
    // +09:00.
    EXPECT_EQ(Lines(result.err), (std::vector<std::string>{"tavrik-cli: log.gpx: <trkpt> 1 (5 行目) 「log 1」 ほか 6 個: 日時 "
                                                           "1901-12-14 05:45:52 など は記録できない (年は 2000〜2255) ため、変換の日時にします"}));
    const PointList written = WrittenPoints(dir, "log.PNT");
    ASSERT_EQ(written.points.size(), 9u);
    // Index 0 is the waypoint, 1 to 7 are the bad times, and 8 is the one good time, which is
    // checked by itself below.
    for (std::size_t k = 1; k < 8; ++k) {
        SCOPED_TRACE(k);
        // Both times are asserted to be present before the next line reads through them.
        ASSERT_TRUE(written.points[k].time && written.points[0].time);
        EXPECT_EQ(written.points[k].time->year, written.points[0].time->year); // the conversion's, as the point without one
    }
    // A time that fits is kept and just moved into the zone: 01:02:03 UTC becomes 10:02:03.
    EXPECT_EQ(written.points[8].time, (PointTime{2023, 5, 1, 10, 2, 3}));

    const testing::CliResult strict = RunCli({"convert", "--all-points", "--strict", "--datum", "wgs84", "-o", "s.PNT", "log.gpx"}, dir.Path());
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("s.PNT")));
}

TEST(MapMessagesTest, NameTheInputOfAPointAndCutLongNames)
{
    testing::CTempDir dir;
    // a.gpx gives no cause for a message. The numbers in the messages must count within b.gpx, so
    // its first point is <wpt> 1 and not 2, though both files go into one output.
    WriteText(dir, "a.gpx", Gpx(Waypoint(35, 139, "a")));
    // Two limits meet in this name: the message shows 60 characters and an ellipsis, while the
    // name in the file is cut at 40 bytes.
    const std::string longName(300, 'x');
    WriteText(dir, "b.gpx", Gpx(Waypoint(35, 139, "髙") + Waypoint(35, 139, longName)));
    const testing::CliResult merged = RunCli({"convert", "--datum", "wgs84", "-o", "m.PNT", "a.gpx", "b.gpx"}, dir.Path());
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    EXPECT_EQ(Lines(merged.err),
              (std::vector<std::string>{"tavrik-cli: b.gpx: <wpt> 1 (3 行目) 「髙」: 文字「髙」(U+9AD9) は機器で表示できないため 〓 にします",
                                        "tavrik-cli: b.gpx: <wpt> 2 (4 行目) 「" + std::string(60, 'x') +
                                            "…」: 名前が 40 バイトを超えるため切り詰めます"}));

    // The size limit is said in its message.
    testing::WriteFileBytes(dir.File("big.gpx"), {});
    // The file is grown to 67108865 bytes, one more than 64 MiB, without writing its content from
    // the test. One byte over is the closest case the limit must refuse.
    std::filesystem::resize_file(dir.File("big.gpx"), 64ull * 1024 * 1024 + 1);
    const testing::CliResult big = RunCli({"convert", "--datum", "wgs84", "big.gpx"}, dir.Path());
    EXPECT_EQ(big.exitCode, 1);
    EXPECT_EQ(Lines(big.err).front(), "tavrik-cli: big.gpx: ファイルが大きすぎます (67108865 バイト、上限 64 MiB)");
}

// Names are derived by replacing the extension, so r.gpx and r.csv both lead to r.PNT, and the
// second would overwrite the first.
TEST(OutputCollisionTest, RefusesTwoInputsOfOneDerivedOutputBeforeWritingAnything)
{
    testing::CTempDir dir;
    WriteText(dir, "r.gpx", Gpx(Waypoint(35, 139, "g")));
    WriteText(dir, "r.csv", "name,lat,lon\nc,35,139\n");
    WriteText(dir, "s.csv", "name,lat,lon\nc,35,139\n");
    // The harmless s.csv stands first on purpose of the check below: if files were converted one
    // by one, s.PNT would be written before the clash was met.
    const testing::CliResult result = RunCli({"convert", "--datum", "wgs84", "s.csv", "r.gpx", "r.csv"}, dir.Path());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Lines(result.err).front(),
              "tavrik-cli: r.gpx と r.csv の出力がどちらも r.PNT になります。-o で出力ファイルを 1 つ指定すると 1 つにまとめます");
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"r.csv", "r.gpx", "s.csv"}));
    // With -o the same two inputs are accepted, as the advice in the message says, because one
    // output is then asked for.
    const testing::CliResult merged = RunCli({"convert", "--datum", "wgs84", "-o", "r.PNT", "r.gpx", "r.csv"}, dir.Path());
    EXPECT_EQ(merged.exitCode, 0) << merged.err;
}

TEST(ListingOutputTest, NeverReplacesStandardInputsFileNorAPointFile)
{
    testing::CTempDir dir;
    WriteText(dir, "p.csv", "name,lat,lon\nc,35,139\n");
    // This run makes the genuine p.PNT that the rest of the test reads and must find unchanged at
    // the end.
    ASSERT_EQ(RunCli({"convert", "--datum", "wgs84", "p.csv"}, dir.Path()).exitCode, 0);
    const Bytes pnt = testing::ReadFileBytes(dir.File("p.PNT"));
    testing::WriteFileBytes(dir.File("p.dat"), pnt); // a point data file under another name

    // The input is given as "-", so its name cannot be compared with p.dat. The command has to
    // recognise the file behind standard input, or it would replace what it is reading.
    const testing::CliResult fromInput =
        RunCli({"inspect", "--csv", "--datum", "wgs84", "-o", "p.dat", "-"}, dir.Path(), testing::InputFrom(dir.File("p.dat")));
#ifndef _WIN32
    // The Windows runner gives the child a copy of the file as its input, which the output may replace.
    EXPECT_EQ(fromInput.exitCode, 1);
    EXPECT_EQ(fromInput.err, "tavrik-cli: p.dat: は入力ファイルと同じファイルです。上書きできません\n");
    EXPECT_TRUE(testing::ReadFileBytes(dir.File("p.dat")) == pnt);
#endif

    // A point file's name is refused from the command line alone, as convert refuses its own.
    WriteText(dir, "q.PNT", "keep");
    // q.PNT holds the text "keep" and no point data, so the refusal rests on the extension and not
    // on the content. Exit code 2 marks a refused command line, against 1 for the input file
    // above.
    const testing::CliResult ontoPoints = RunCli({"inspect", "--csv", "--datum", "wgs84", "-o", "q.PNT", "p.PNT"}, dir.Path());
    EXPECT_EQ(ontoPoints.exitCode, 2);
    EXPECT_EQ(Lines(ontoPoints.err).front(),
              "tavrik-cli: 拡張子が \".PNT\" のファイルには書き出しません (ポイントデータファイルを CSV で置き換えないため): q.PNT");
    // Here the output is both standard input's file and a .PNT name. Exit code 2 shows that the
    // name is refused first, and as that check needs no look at the input, it holds on Windows
    // too.
    const testing::CliResult fromItself =
        RunCli({"inspect", "--csv", "--datum", "wgs84", "-o", "p.PNT", "-"}, dir.Path(), testing::InputFrom(dir.File("p.PNT")));
    EXPECT_EQ(fromItself.exitCode, 2);
    EXPECT_TRUE(testing::ReadFileBytes(dir.File("p.PNT")) == pnt);
    EXPECT_EQ(testing::ReadFileBytes(dir.File("q.PNT")), (Bytes{'k', 'e', 'e', 'p'}));
    // The failed runs must leave no new file, and the two that stand in the way of an output,
    // p.PNT and q.PNT, are still there.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"p.PNT", "p.csv", "p.dat", "q.PNT"}));
}

} // namespace
} // namespace tavrik

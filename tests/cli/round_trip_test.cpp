// Point data files through the map formats and back, memory point files directly and through
// GPX, merging, and map files made by gpsbabel: tavrik-cli run as a child process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <span>

#include "core/formats/big_endian.h"
#include "core/formats/pnt/pnt_reader.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/text/device_name.h"
#include "core/points/voice_table.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/pnt_expectations.h"
#ifndef _WIN32
#include "tests/support/command_output.h"
#include "tests/support/cs2cs_shift.h"
#endif
#include "tests/support/mem_fixture.h"
#include "tests/support/random_point_data.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using ::testing::HasSubstr;
using testing::Bytes;
using testing::Lines;
using testing::RunCli;

// Characters the device shows, for names: ASCII, kana of both widths, kanji, symbols.
const char* const kNameCharacters[] = {"A", "z", "7", " ", "-", "&", "<", "\"", "ｱ", "ｶﾞ", "ﾊﾟ", "あ", "ヴ", "東",
                                       "京", "駅", "前", "〒", "①", "髙"};
// A character the device shows must be added before "①" and this count raised with it, since the
// count takes entries from the front of the table.
constexpr int kShownCharacters = 18; // the last two the device cannot show

// The code page 932 text of a name, blanks at its ends trimmed as a map file's are.
std::string Cp932(const std::string& utf8) { return Utf8NameToCp932(utf8); }

// A point data file of `count` records with random names the device shows, positions across
// Japan, icons, voices of the table, dates and times.
Bytes RandomPointData(unsigned seed, int count)
{
    // The span ends after the 18th entry, so no name holds a character that would come back as a
    // spelling or 〓 and break the comparison.
    return testing::RandomPointData(seed, count, std::span(kNameCharacters, kShownCharacters));
}

// The coordinates in the list are counts of 1/2048 arc-second, not degrees, and what the reader
// finds wrong is kept in its problems.
PointList Points(const Bytes& file) { return ReadPointDataPoints(file); }

struct MapRun {
    const char* form;  // "gpx", "kml", "csv"
    const char* datum; // "tokyo", "wgs84"
    const char* zone;  // --time-zone, or "" for the zone the command runs in
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of MapRun. It makes a failing case print as, for example, "kml tokyo []".
void PrintTo(const MapRun& r, std::ostream* os) { *os << r.form << ' ' << r.datum << " [" << r.zone << ']'; }

class PointDataRoundTripTest : public ::testing::TestWithParam<MapRun> {};

// The file goes out through inspect and comes back through convert, both given the same datum and
// time zone. What may differ afterwards depends on the datum: nothing for wgs84, one count in each
// coordinate for tokyo.
TEST_P(PointDataRoundTripTest, ComesBackAsItWent)
{
    const MapRun run = GetParam();
    testing::CTempDir dir;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        // Seed 1 fills the file to its limit of 250 records; seeds 2 and 3 give 80 and 120, which
        // leave unused records that must come back as well.
        const Bytes original = RandomPointData(seed * 101, seed == 1 ? 250 : static_cast<int>(seed * 40));
        testing::WriteFileBytes(dir.File("a.PNT"), original);
        // The form serves both as the option of inspect and as the file extension. convert gets no
        // option for the format, only this name.
        const std::string map = std::string("a.") + run.form;
        std::vector<std::string> out = {"inspect", std::string("--") + run.form, "--datum", run.datum, "-o", map, "a.PNT"};
        std::vector<std::string> in = {"convert", "--datum", run.datum, "-o", "b.PNT", map};
        if (*run.zone) {
            // Both commands need the same zone, or the times would come back shifted.
            for (auto* args : {&out, &in}) {
                // The value goes in before its option because both are inserted at the same place:
                // the second insertion pushes the first along, which gives "inspect --time-zone
                // +09:00 --kml ...".
                args->insert(args->begin() + 1, run.zone);
                args->insert(args->begin() + 1, "--time-zone");
            }
        }
        const testing::CliResult written = RunCli(out, dir.Path());
        ASSERT_EQ(written.exitCode, 0) << written.err;
        const testing::CliResult read = RunCli(in, dir.Path());
        ASSERT_EQ(read.exitCode, 0) << read.err;
        EXPECT_EQ(read.err, "");
        const Bytes back = testing::ReadFileBytes(dir.File("b.PNT"));

        // Without a datum shift nothing is rounded twice, so the whole file is compared, checksums
        // and unused records included.
        if (std::string(run.datum) == "wgs84") {
            EXPECT_TRUE(back == original) << "the file came back changed";
            continue;
        }
        // Shifted there and back: every coordinate within one count, everything else as it was.
        const PointList a = Points(original);
        const PointList b = Points(back);
        EXPECT_TRUE(b.problems.empty());
        // The loop indexes both lists by the same k, so a difference in size has to end the test
        // here.
        ASSERT_EQ(b.points.size(), a.points.size());
        for (std::size_t k = 0; k < a.points.size(); ++k) {
            SCOPED_TRACE(k);
            // One count is about 1.5 cm on the ground along a meridian. The rounding after each of
            // the two shifts may move a coordinate this far.
            EXPECT_LE(std::fabs(b.points[k].longitude - a.points[k].longitude), 1.0);
            EXPECT_LE(std::fabs(b.points[k].latitude - a.points[k].latitude), 1.0);
            // The name is compared in the form the record stores, so two byte forms that decode to
            // the same text would still be told apart.
            EXPECT_EQ(b.points[k].jisName, a.points[k].jisName);
            EXPECT_EQ(b.points[k].icon, a.points[k].icon);
            EXPECT_EQ(b.points[k].voiceCode, a.points[k].voiceCode);
            EXPECT_EQ(b.points[k].time, a.points[k].time);
        }
    }
}

// Each form runs once with each datum, and once with a zone named and once without. The offset
// -03:30 covers a negative sign and minutes other than zero.
INSTANTIATE_TEST_SUITE_P(
    EveryMapFormatBothDatums, PointDataRoundTripTest,
    ::testing::Values(MapRun{"gpx", "wgs84", ""}, MapRun{"kml", "wgs84", "+09:00"}, MapRun{"csv", "wgs84", "-03:30"},
                      MapRun{"gpx", "tokyo", "+09:00"}, MapRun{"kml", "tokyo", ""}, MapRun{"csv", "tokyo", ""},
                      MapRun{"geojson", "wgs84", "+09:00"}, MapRun{"geojson", "tokyo", ""}));

// Names a spreadsheet would run as formulas are written to CSV behind an apostrophe, which the
// reader takes off: the point data file comes back byte for byte.
TEST(CsvRoundTripTest, NamesThatStartLikeFormulasAreGuardedAndComeBack)
{
    // A name is guarded when a formula character follows its leading apostrophes, however many
    // there are. So "'=quoted" gains a second apostrophe, while "'plain" stays as it is. If names
    // that already have apostrophes were left alone, the reader would take off one that belongs to
    // the name.
    const std::vector<std::string> names = {"=HYPERLINK(\"x\")", "+81", "-5", "@SUM(A1)", "'=quoted", "''-two", "'plain", "", "a=b"};
    // The first field of each row as the CSV has it.
    const std::vector<std::string> written = {"\"'=HYPERLINK(\"\"x\"\")\"", "'+81", "'-5", "'@SUM(A1)", "''=quoted",
                                              "'''-two", "'plain", "\"\"", "a=b"};
    testing::CRecordingSink sink;
    testing::CFixedClock clock;
    // The file is built with the writer itself and taken from its image in memory, so each name,
    // coordinate, date and time is fixed by the test.
    CPointDataFile file(sink, clock);
    file.InitImage();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int r = static_cast<int>(i);
        file.InitRecord(r);
        file.StoreName(r, Cp932(names[i]));
        file.SetCoord1Count(r, 139u * 3600u * 2048u);
        // Each record lies one count north of the one before, so an exchanged record or a
        // coordinate rounded on the way through CSV shows in the byte comparison.
        file.SetCoord2Count(r, 35u * 3600u * 2048u + static_cast<std::uint32_t>(r));
        file.SetIcon(r, 1);
        file.SetVoice(r, VoiceCodeAt(1));
        // The numbers 26, 12 and 20 are packed one to a byte, giving 0x1A0C14; the time below is
        // packed likewise, giving 0x090000.
        file.SetDate(r, 26 * 65536 + 12 * 256 + 20);
        file.SetTime(r, 9 * 65536);
        // Sealing comes after every setter because the checksum covers the fields they fill.
        file.SealRecord(r);
    }
    const Bytes original(file.Image().begin(), file.Image().end());
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("a.PNT"), original);
    ASSERT_EQ(RunCli({"inspect", "--csv", "--datum", "wgs84", "-o", "a.csv", "a.PNT"}, dir.Path()).exitCode, 0);
    const std::vector<std::string> rows = Lines(testing::ReadFileText(dir.File("a.csv")));
    // The extra row is the header, which is why names[i] is looked for in rows[i + 1].
    ASSERT_EQ(rows.size(), names.size() + 1);
    // The comma after the expected text makes the whole field count, so "'plain" would not match a
    // longer name that begins with it.
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_TRUE(rows[i + 1].starts_with(written[i] + ",")) << rows[i + 1];
    const testing::CliResult back = RunCli({"convert", "--datum", "wgs84", "-o", "b.PNT", "a.csv"}, dir.Path());
    ASSERT_EQ(back.exitCode, 0) << back.err;
    // No warning may appear, not even for the empty name: the quoted empty field comes back as an
    // empty name and is not replaced by one made from the file's name.
    EXPECT_EQ(back.err, "");
    EXPECT_TRUE(testing::ReadFileBytes(dir.File("b.PNT")) == original) << "the file came back changed";
}

// A memory point file converted directly and through its GPX form: the same names and
// coordinates. The DMS text of a fraction byte of 250 and more reads as another position than
// the one the byte means; those records are named and passed over.
TEST(MemRoundTripTest, DirectAndThroughGpxGiveTheSamePoints)
{
    // The seed is fixed, but the standard leaves the algorithm of uniform_int_distribution to each
    // library, so the points can differ between platforms. The records to pass over are therefore
    // collected as they are drawn, not listed by number.
    std::mt19937 random(12);
    std::vector<testing::MemPoint> points;
    std::vector<int> movedByTheText;
    for (int i = 0; i < 100; ++i) {
        // Draws a whole number of arc-seconds between two degrees, both included: 122 to 154 gives
        // 439200 to 554400.
        const auto whole = [&](int low, int high) {
            return static_cast<std::uint32_t>(std::uniform_int_distribution<int>(low * 3600, high * 3600)(random));
        };
        // The longitude may get any byte, though the fraction counts 250ths of a second and 250 to
        // 255 amount to a full second or more.
        const auto fraction = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(random));
        // The latitude stays below 250, so it can be compared for every record, even one whose
        // longitude is passed over.
        const auto fraction2 = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 249)(random));
        if (fraction >= 250) movedByTheText.push_back(i);
        // The name is held to the 16 bytes of its field in a memory point record.
        std::string name = Cp932(testing::RandomName(random, 8, std::span(kNameCharacters, kShownCharacters))).substr(0, 16);
        points.push_back({name, testing::StoredCoordinate(whole(122, 154), fraction),
                          testing::StoredCoordinate(whole(20, 46), fraction2), true});
    }
    ASSERT_FALSE(movedByTheText.empty()); // the exception is there to be passed over
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("a.mem"), testing::MakeMemImage(points));
    ASSERT_EQ(RunCli({"convert", "a.mem"}, dir.Path()).exitCode, 0);
    // Both the GPX file and its conversion use wgs84, so no shift comes between the two paths and
    // the coordinates can be compared for equality.
    ASSERT_EQ(RunCli({"list", "--gpx", "--datum", "wgs84", "-o", "a.gpx", "a.mem"}, dir.Path()).exitCode, 0);
    const testing::CliResult through = RunCli({"convert", "--datum", "wgs84", "-o", "b.PNT", "a.gpx"}, dir.Path());
    ASSERT_EQ(through.exitCode, 0) << through.err;

    const PointList direct = Points(testing::ReadFileBytes(dir.File("a.PNT")));
    const PointList viaGpx = Points(testing::ReadFileBytes(dir.File("b.PNT")));
    ASSERT_EQ(direct.points.size(), 100u);
    ASSERT_EQ(viaGpx.points.size(), 100u);
    int compared = 0;
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(viaGpx.points[i].jisName, direct.points[i].jisName);
        EXPECT_EQ(viaGpx.points[i].latitude, direct.points[i].latitude);
        // Only the longitude is passed over; the name and latitude of these records have been
        // compared above.
        if (std::find(movedByTheText.begin(), movedByTheText.end(), i) != movedByTheText.end()) continue;
        EXPECT_EQ(viaGpx.points[i].longitude, direct.points[i].longitude);
        ++compared;
    }
    // Confirms that the records left out are exactly those collected, so a loop that skipped more
    // could not pass unnoticed.
    EXPECT_EQ(compared, 100 - static_cast<int>(movedByTheText.size()));
}

TEST(MergeTest, WritesSeveralInputsIntoOneFileInTheirOrderUpTo250Points)
{
    testing::CTempDir dir;
    // All three files hold the same names, P000 to P099, so a name found at an index past 99 tells
    // where the next input begins.
    for (const char* name : {"a.mem", "b.mem", "c.mem"})
        testing::WriteFileBytes(dir.File(name), testing::MakeMemImage(testing::MakeNumberedPoints(100)));
    const testing::CliResult two = RunCli({"convert", "--icon", "9", "-o", "two.PNT", "a.mem", "b.mem"}, dir.Path());
    ASSERT_EQ(two.exitCode, 0) << two.err;
    EXPECT_EQ(two.out, "two.PNT に 200 地点を書き込みました\n");
    const PointList merged = Points(testing::ReadFileBytes(dir.File("two.PNT")));
    EXPECT_TRUE(merged.problems.empty());
    ASSERT_EQ(merged.points.size(), 200u);
    // Index 99 is the last point of a.mem and index 100 the first of b.mem: the inputs are joined
    // in the order given, and equal names are kept.
    EXPECT_EQ(merged.points[99].name, "P099");
    EXPECT_EQ(merged.points[100].name, "P000");
    // The last point comes from the second input, so the icon option is seen to reach beyond the
    // first.
    EXPECT_EQ(merged.points[199].icon, 9);

    const testing::CliResult three = RunCli({"convert", "-o", "three.PNT", "a.mem", "b.mem", "c.mem"}, dir.Path());
    EXPECT_EQ(three.exitCode, 1);
    // With several inputs both lines name the output, since the total belongs to no single input.
    EXPECT_EQ(Lines(three.err), (std::vector<std::string>{
                                    "tavrik-cli: three.PNT: 地点が合わせて 300 個あります。ポイントデータファイルには 250 個までしか入りません"
                                    " (先頭だけを入れるには --first 250)",
                                    "tavrik-cli: three.PNT: 変換できませんでした"}));
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.mem", "b.mem", "c.mem", "two.PNT"}));

    const testing::CliResult first = RunCli({"convert", "--first", "250", "-o", "three.PNT", "a.mem", "b.mem", "c.mem"}, dir.Path());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const PointList cut = Points(testing::ReadFileBytes(dir.File("three.PNT")));
    ASSERT_EQ(cut.points.size(), 250u);
    // The cut counts across the inputs: 100 + 100 + 50, so the last point kept is the 50th of
    // c.mem, P049.
    EXPECT_EQ(cut.points[249].name, "P049");
}

TEST(GpxPointsTest, TakesRouteAndTrackPointsOnlyWithAllPoints)
{
    testing::CTempDir dir;
    const std::string gpx = "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"35\" lon=\"139\"><name>w</name></wpt>"
                            "<rte><rtept lat=\"34\" lon=\"135\"><name>r</name></rtept></rte>"
                            "<trk><trkseg><trkpt lat=\"43\" lon=\"141\"><name>t</name></trkpt></trkseg></trk></gpx>";
    testing::WriteFileBytes(dir.File("trip.gpx"), Bytes(gpx.begin(), gpx.end()));
    ASSERT_EQ(RunCli({"convert", "--datum", "wgs84", "trip.gpx"}, dir.Path()).exitCode, 0);
    EXPECT_EQ(Points(testing::ReadFileBytes(dir.File("trip.PNT"))).points.size(), 1u);
    // This run replaces the trip.PNT of the run before, so the three points read below can only
    // come from it.
    ASSERT_EQ(RunCli({"convert", "--all-points", "--datum", "wgs84", "trip.gpx"}, dir.Path()).exitCode, 0);
    const PointList all = Points(testing::ReadFileBytes(dir.File("trip.PNT")));
    ASSERT_EQ(all.points.size(), 3u);
    // Joining the one-letter names checks the order as well: waypoint, route point, track point.
    EXPECT_EQ(all.points[0].name + all.points[1].name + all.points[2].name, "wrt");
}

TEST(NameTest, WarnsOfEachCharacterTheDeviceCannotShowAndStrictWritesNothing)
{
    testing::CTempDir dir;
    const std::string csv = "name,lat,lon\n"
                            "ｶﾞｽﾄ,35,139\n"
                            "髙島屋 😀,35,139\n"
                            "一二三四五六七八九十一二三四五六七八九十一,35,139\n";
    testing::WriteFileBytes(dir.File("names.csv"), Bytes(csv.begin(), csv.end()));
    // The strict run comes first, while the directory holds only the input; after the plain run
    // names.PNT would be there in any case.
    const testing::CliResult strict = RunCli({"convert", "--strict", "--datum", "wgs84", "names.csv"}, dir.Path());
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"names.csv"}));

    const testing::CliResult result = RunCli({"convert", "--datum", "wgs84", "names.csv"}, dir.Path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Lines(result.err),
              (std::vector<std::string>{"tavrik-cli: names.csv: 3 行目 「髙島屋 😀」: 文字「髙」(U+9AD9) は機器で表示できないため 〓 にします",
                                        "tavrik-cli: names.csv: 3 行目 「髙島屋 😀」: 文字「😀」(U+1F600) は機器で表示できないため 〓 にします",
                                        "tavrik-cli: names.csv: 4 行目 「一二三四五六七八九十一二三四五六七八九十一」: 名前が 40 バイトを超えるため切り詰めます"}));
    // The strict run must give the same warnings as the plain one, then its two lines of refusal,
    // so the expectation is built from the plain run's output.
    std::vector<std::string> refused = Lines(result.err);
    refused.push_back("tavrik-cli: names.PNT: --strict のため、警告があるので書き込みません");
    refused.push_back("tavrik-cli: names.csv: 変換できませんでした");
    EXPECT_EQ(Lines(strict.err), refused);
    const PointList written = Points(testing::ReadFileBytes(dir.File("names.PNT")));
    ASSERT_EQ(written.points.size(), 3u);
    EXPECT_EQ(written.points[0].name, "ガスト"); // half-width kana become full-width
    EXPECT_EQ(written.points[1].name, "〓島屋 〓");
    // Of 21 kanji at two bytes each, 42 in all, the 20 that fill the 40 bytes remain.
    EXPECT_EQ(written.points[2].name, "一二三四五六七八九十一二三四五六七八九十");
}

TEST(BadMapInputTest, RefusesEachWithItsMessageAndWritesNothing)
{
    // The cases cover XML that ends early, a wrong root element, missing coordinates, a CSV
    // without a header and a zip that is none. The extension in capitals shows that .KML is read
    // as KML, and packed.kmz is the one case whose message has no line number.
    const struct {
        const char* file;
        std::string content;
        std::string message;
    } cases[] = {
        {"cut.gpx", "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">\n<wpt lat=\"35\" lon=\"139\">", "2 行目: XML として読めません (要素やタグの途中で文書が終わっています)"},
        {"root.gpx", "<kml/>", "1 行目: ルート要素が <gpx> ではありません: <kml>"},
        {"nolat.gpx", "<gpx>\n<wpt lon=\"139\"/></gpx>", "2 行目: <wpt> 1 (2 行目) に lat と lon の属性がありません"},
        {"point.KML", "<kml><Placemark><Point/></Placemark></kml>", "1 行目: <Placemark> 1 (1 行目) の <Point> に <coordinates> がありません"},
        {"noheader.csv", "Tokyo,35,139\n", "1 行目: 見出し行に緯度と経度の列がありません (緯度は lat, latitude, 緯度、経度は lon, lng, long, longitude, 経度。"
                                          "見出し行は初めの 10 行のうち、緯度と経度の列のある行です)"},
        {"packed.kmz", "PK", "KMZ (zip) として読めません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Every case gets a new directory, so the listing at the end can hold only that case's
        // input.
        testing::CTempDir dir;
        testing::WriteFileBytes(dir.File(c.file), Bytes(c.content.begin(), c.content.end()));
        const testing::CliResult result = RunCli({"convert", "--datum", "tokyo", c.file}, dir.Path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Lines(result.err), (std::vector<std::string>{"tavrik-cli: " + std::string(c.file) + ": " + c.message,
                                                               "tavrik-cli: " + std::string(c.file) + ": 変換できませんでした"}));
        EXPECT_EQ(dir.List(), (std::vector<std::string>{c.file}));
    }
}

#ifndef _WIN32
// Real places across Japan in WGS 84, written as GPX and KML by gpsbabel, read back with their
// names and shifted to the Tokyo datum where cs2cs puts them.
TEST(GpsbabelFilesTest, ReadsPlacesAcrossJapanWithTheirNamesIntoTheTokyoDatum)
{
    // A missing program fails the test instead of skipping it, so a run without gpsbabel cannot be
    // taken for a pass.
    if (!testing::HasProgram("gpsbabel")) GTEST_FAIL() << "gpsbabel (Debian package gpsbabel) is needed";
    const struct {
        const char* name;
        double lat;
        double lon;
    } places[] = {
        {"Wakkanai", 45.4156, 141.6731},  {"Sapporo", 43.0642, 141.3469}, {"Sendai", 38.2682, 140.8694},
        {"Tokyo Tower", 35.6586, 139.7454}, {"Nagoya", 35.1815, 136.9066}, {"Kyoto", 35.0116, 135.7681},
        {"Hiroshima", 34.3853, 132.4553}, {"Kochi", 33.5597, 133.5311},  {"Kagoshima", 31.5966, 130.5571},
        {"Naha", 26.2124, 127.6809},      {"Ishigaki", 24.3448, 124.1572},
    };
    testing::CTempDir dir;
    std::string csv = "name,lat,lon\n";
    // std::to_string writes six decimals, enough to keep the four of each place unchanged.
    for (const auto& p : places) csv += std::string(p.name) + "," + std::to_string(p.lat) + "," + std::to_string(p.lon) + "\n";
    testing::WriteFileBytes(dir.File("places.csv"), Bytes(csv.begin(), csv.end()));
    for (const char* form : {"gpx", "kml"}) {
        SCOPED_TRACE(form);
        const std::string made = dir.File(std::string("places.") + form);
        // The command passes through a shell, so both paths are quoted. The unicsv format finds
        // its columns by the header written above.
        const testing::CommandResult babel = testing::RunCommand("gpsbabel -i unicsv -f " + testing::ShellQuote(dir.File("places.csv")) +
                                                                 " -o " + form + " -F " + testing::ShellQuote(made));
        ASSERT_EQ(babel.exitCode, 0) << babel.output;
        const std::string output = std::string("from-") + form + ".PNT";
        const testing::CliResult converted = RunCli({"convert", "--datum", "tokyo", "-o", output, made}, dir.Path());
        ASSERT_EQ(converted.exitCode, 0) << converted.err;
        const PointList read = Points(testing::ReadFileBytes(dir.File(output)));
        ASSERT_EQ(read.points.size(), std::size(places));
        std::vector<testing::GeoPosition> wgs84;
        for (const auto& p : places) wgs84.push_back({p.lat, p.lon});
        const testing::Cs2csRun oracle = testing::ShiftWgs84ToTokyoWithCs2cs(wgs84);
        // An empty failure text has to be seen before the results are used as the reference below.
        ASSERT_EQ(oracle.failure, "");
        for (std::size_t k = 0; k < std::size(places); ++k) {
            SCOPED_TRACE(places[k].name);
            EXPECT_EQ(read.points[k].name, places[k].name);
            // The stored count nearest to where cs2cs puts it: within half a count.
            EXPECT_NEAR(read.points[k].latitude, oracle.results[k].lat * 7372800.0, 0.51);
            EXPECT_NEAR(read.points[k].longitude, oracle.results[k].lon * 7372800.0, 0.51);
            // 0.002 degrees is about 14746 counts, far above the tolerance. Without this check, a
            // reference that returned its input would agree with a converter that did not shift at
            // all.
            EXPECT_GT(std::fabs(oracle.results[k].lat - places[k].lat), 0.002); // it moved
        }
    }
}

#endif

} // namespace
} // namespace tavrik

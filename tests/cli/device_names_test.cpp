// Names as the device will show them, whatever format they come in: spelled, trimmed, one 〓 for
// one picture, numbered names that keep their numbers, and a point data file's or memory point
// file's names as the device stored them: tavrik-cli run as a child process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/formats/pnt/point_data_file.h"
#include "core/formats/pnt/pnt_reader.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/pnt_expectations.h"
#include "tests/cli/written_points.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/map_file_texts.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::Bytes;
using testing::Lines;
using testing::MapPlace;
using testing::RunCli;
using testing::WriteText;
using testing::WrittenNames;

struct ShownName {
    const char* name;
    const char* shown;
};

const ShownName kShownNames[] = {
    {"①番線", "(1)番線"},           {"㈱山田商店", "(株)山田商店"}, {"№5 ℡", "No.5 TEL"}, {"㍉", "ミリ"},
    {"❤️", "〓"},                  {"🇯🇵", "〓"},                 {"👨‍👩‍👧", "〓"},       {"A\u00A0B", "A B"},
    {"  東京駅\u3000", "東京駅"}, {"髙島屋", "〓島屋"},
};

TEST(DeviceNames, EveryMapFormatWritesNamesAsTheDeviceShowsThemWithOneWarningForEachGeta)
{
    std::vector<MapPlace> places;
    for (const ShownName& n : kShownNames) places.push_back({n.name, 35.0 + 0.01 * static_cast<double>(places.size()), 139});
    const struct {
        const char* file;
        std::string text;
    } forms[] = {
        {"names.kml", testing::KmlText(places)},
        {"names.gpx", testing::GpxText(places)},
        {"names.csv", testing::CsvText(places)},
        {"names.geojson", testing::GeoJsonText(places)},
    };
    std::vector<std::string> shown;
    for (const ShownName& n : kShownNames) shown.push_back(n.shown);
    for (const auto& form : forms) {
        SCOPED_TRACE(form.file);
        testing::CTempDir dir;
        WriteText(dir, form.file, form.text);
        const testing::CliResult result = RunCli({"convert", "--datum", "wgs84", "-o", "out.PNT", form.file}, dir.Path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(WrittenNames(dir, "out.PNT"), shown);
        // The emoji, the flag, the family and 髙: one line each; the spellings are no warning.
        const std::vector<std::string> warnings = Lines(result.err);
        ASSERT_EQ(warnings.size(), 4u) << result.err;
        EXPECT_THAT(warnings[0], HasSubstr("「❤️」: 文字「❤」(U+2764) は機器で表示できないため 〓 にします"));
        EXPECT_THAT(warnings[1], HasSubstr("文字「🇯🇵」(U+1F1EF U+1F1F5)"));
        EXPECT_THAT(warnings[2], HasSubstr("文字「👨👩👧」(U+1F468 U+1F469 U+1F467)"));
        EXPECT_THAT(warnings[3], HasSubstr("文字「髙」(U+9AD9)"));
    }
}

// The names a file's points without one are given keep their numbers within the device's 20
// units, however long the file's or the track's name.
TEST(DeviceNames, NumberedNamesOfLongFileAndTrackNamesStayDistinct)
{
    testing::CTempDir dir;
    std::string csv = "name,lat,lon\n";
    for (int k = 0; k < 12; ++k) csv += "," + std::to_string(34.1 + k * 0.001) + ",139.8\n";
    WriteText(dir, "tl_hachijo_sightseeing.csv", csv);
    const testing::CliResult fromCsv = RunCli({"convert", "--datum", "wgs84", "-o", "csv.PNT", "tl_hachijo_sightseeing.csv"}, dir.Path());
    ASSERT_EQ(fromCsv.exitCode, 0) << fromCsv.err;
    const std::vector<std::string> csvNames = WrittenNames(dir, "csv.PNT");
    ASSERT_EQ(csvNames.size(), 12u);
    EXPECT_EQ(csvNames[0], "tl_hachijo_sightse 1");
    EXPECT_EQ(csvNames[11], "tl_hachijo_sights 12");
    EXPECT_EQ(std::set<std::string>(csvNames.begin(), csvNames.end()).size(), 12u);

    std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
                      "<trk><name>八丈島一周サイクリングコース第二区間</name><trkseg>";
    for (int k = 0; k < 12; ++k) gpx += "<trkpt lat=\"" + std::to_string(33.1 + k * 0.001) + "\" lon=\"139.8\"/>";
    WriteText(dir, "ride.gpx", gpx + "</trkseg></trk></gpx>\n");
    const testing::CliResult fromGpx = RunCli({"convert", "--all-points", "--datum", "wgs84", "-o", "gpx.PNT", "ride.gpx"}, dir.Path());
    ASSERT_EQ(fromGpx.exitCode, 0) << fromGpx.err;
    EXPECT_EQ(fromGpx.err, ""); // nothing cut
    const std::vector<std::string> trackNames = WrittenNames(dir, "gpx.PNT");
    ASSERT_EQ(trackNames.size(), 12u);
    EXPECT_EQ(trackNames[8], "八丈島一周サイクリングコース第二区間 9"); // 20 units: whole
    EXPECT_EQ(trackNames[11], "八丈島一周サイクリングコース第二区 12");
    EXPECT_EQ(std::set<std::string>(trackNames.begin(), trackNames.end()).size(), 12u);
}

// A name of blanks only would show as an empty line on the device: it is named as a point
// without a name is, with a warning, which --strict refuses.
TEST(DeviceNames, ANameOfBlanksOnlyIsNamedAfterTheFile)
{
    testing::CTempDir dir;
    WriteText(dir, "blank.kml", testing::KmlText({{"駅", 35, 139}, {" \u3000 ", 35.1, 139}}));
    const testing::CliResult result = RunCli({"convert", "--datum", "wgs84", "-o", "out.PNT", "blank.kml"}, dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(WrittenNames(dir, "out.PNT"), ElementsAre("駅", "blank 2"));
    EXPECT_EQ(Lines(result.err), (std::vector<std::string>{"tavrik-cli: blank.kml: 名前が空白だけの地点が 1 個あります。"
                                                           "「blank 2」のように、ファイルの名前と番号を名前にします"}));

    const testing::CliResult strict = RunCli({"convert", "--strict", "--datum", "wgs84", "-o", "strict.PNT", "blank.kml"}, dir.Path());
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_THAT(strict.err, HasSubstr("--strict のため、警告があるので書き込みません"));
}

// What the device itself stored keeps its blanks: a point data file's units come back byte for
// byte, and a memory point file's name is converted as its bytes say. A map file's name is
// trimmed, so such a name through one comes back without them.
TEST(DeviceNames, StoredNamesKeepTheirBlanksAndLoseThemOnlyThroughAMapFile)
{
    testing::CTempDir dir;
    testing::CRecordingSink sink;
    testing::CFixedClock clock;
    CPointDataFile file(sink, clock);
    file.InitImage();
    file.InitRecord(0);
    file.StoreNameUnits(0, "\xFF \xFF" "A\xFF ");
    file.SetCoord1Count(0, 139u * 3600u * 2048u);
    file.SetCoord2Count(0, 35u * 3600u * 2048u);
    file.SealRecord(0);
    testing::WriteFileBytes(dir.File("a.PNT"), Bytes(file.Image().begin(), file.Image().end()));
    testing::WriteFileBytes(dir.File("m.mem"), testing::MakeMemImage({{" A ", 0x00200000, 0x00100000}}));

    ASSERT_EQ(RunCli({"convert", "-o", "b.PNT", "a.PNT"}, dir.Path()).exitCode, 0);
    EXPECT_TRUE(testing::ReadFileBytes(dir.File("b.PNT")) == testing::ReadFileBytes(dir.File("a.PNT")));
    ASSERT_EQ(RunCli({"convert", "-o", "m.PNT", "m.mem"}, dir.Path()).exitCode, 0);
    EXPECT_THAT(WrittenNames(dir, "m.PNT"), ElementsAre(" A "));

    ASSERT_EQ(RunCli({"inspect", "--gpx", "--datum", "wgs84", "-o", "a.gpx", "a.PNT"}, dir.Path()).exitCode, 0);
    ASSERT_EQ(RunCli({"convert", "--datum", "wgs84", "-o", "c.PNT", "a.gpx"}, dir.Path()).exitCode, 0);
    EXPECT_THAT(WrittenNames(dir, "c.PNT"), ElementsAre("A"));
}

} // namespace
} // namespace tavrik

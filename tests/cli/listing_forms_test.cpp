// The zone of the map formats' times and the JSON of a path that is not UTF-8.
#include <gtest/gtest.h>

#include "tests/cli/cli_runner.h"
#include "tests/cli/pnt_expectations.h"
#include "tests/support/command_output.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::Bytes;
using testing::RunCli;

// tavrik-cli run by the shell with TZ set to a POSIX rule (no time zone database needed).
testing::CommandResult RunWithZone(const std::string& tz, const std::string& arguments, const std::string& folder)
{
    // The assignment before the command sets TZ for that one run and leaves the test's own
    // environment alone. The folder, zone and program path are quoted, but the arguments are not,
    // because the shell has to split them into words; a file name with a space would need its own
    // quotes.
    return testing::RunCommand("cd " + testing::ShellQuote(folder) + " && TZ=" + testing::ShellQuote(tz) + " " +
                               testing::ShellQuote(TAVRIK_CLI_PATH) + " " + arguments);
}

TEST(MapTimeTest, CarriesTheOffsetOfTheZoneTheCommandRunsInAndComesBackTheSame)
{
    testing::CTempDir dir;
    const testing::WrittenRecord records[] = {
        {"summer", 1, 0x8400, "139.44.43.500", " 35.39.31.004", {2026, 7, 1, 12, 0, 0}},
        {"winter", 1, 0x8400, "139.44.43.500", " 35.39.31.004", {2026, 1, 15, 12, 0, 0}},
    };
    const Bytes original = testing::WritePointData(records);
    testing::WriteFileBytes(dir.File("a.PNT"), original);

    // The first rule has summer time from March to November, so one file must give -04:00 in July
    // and -05:00 in January. In a POSIX rule the sign counts westwards, so JST-9 is nine hours
    // ahead, +09:00. The last case shows that --time-zone wins over TZ.
    const struct {
        const char* tz;
        const char* options;
        const char* summer;
        const char* winter;
    } cases[] = {
        {"EST5EDT,M3.2.0,M11.1.0", "", "2026-07-01T12:00:00-04:00", "2026-01-15T12:00:00-05:00"},
        {"JST-9", "", "2026-07-01T12:00:00+09:00", "2026-01-15T12:00:00+09:00"},
        {"JST-9", "--time-zone -03:30", "2026-07-01T12:00:00-03:30", "2026-01-15T12:00:00-03:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + c.options);
        const testing::CommandResult gpx =
            RunWithZone(c.tz, std::string("inspect --gpx --datum wgs84 ") + c.options + " a.PNT", dir.Path());
        ASSERT_EQ(gpx.exitCode, 0);
        EXPECT_NE(gpx.output.find(std::string("<time>") + c.summer + "</time>"), std::string::npos) << gpx.output;
        EXPECT_NE(gpx.output.find(std::string("<time>") + c.winter + "</time>"), std::string::npos) << gpx.output;
        testing::WriteFileBytes(dir.File("a.gpx"), Bytes(gpx.output.begin(), gpx.output.end()));
        // The way back needs the same zone and options as the way out. Read in the zone of TZ,
        // 12:00-03:30 would become 00:30 of the next day in Japan, and the bytes would no longer
        // match the original.
        const testing::CommandResult back =
            RunWithZone(c.tz, std::string("convert --datum wgs84 ") + c.options + " -o b.PNT a.gpx", dir.Path());
        ASSERT_EQ(back.exitCode, 0);
        EXPECT_TRUE(testing::ReadFileBytes(dir.File("b.PNT")) == original);
    }
}

TEST(JsonPathTest, GivesTheBytesOfAPathThatIsNotUtf8)
{
    testing::CTempDir dir;
    const std::string name = "\x93\x8C.mem"; // 東 in code page 932
    testing::WriteFileBytes(dir.File(name), testing::MakeMemImage(testing::MakeNumberedPoints(1)));
    const testing::CliResult json = RunCli({"list", "--json", name}, dir.Path());
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // Only the part before "count" is compared, as the points do not matter here. The byte 93
    // cannot start a character in UTF-8, so the path is shown with escapes and fileBytes gives its
    // exact bytes in hex.
    EXPECT_EQ(json.out.substr(0, json.out.find("\"count\"")),
              "{\n  \"format\": 2,\n  \"file\": \"\\\\x93\\\\x8C.mem\",\n  \"fileBytes\": \"938C2E6D656D\",\n"
              "  \"datum\": \"unknown\",\n  ");
    // A name in UTF-8 is its own text, without the bytes beside it.
    testing::WriteFileBytes(dir.File("東.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(1)));
    // The datum is accepted in capitals and written in small letters.
    const testing::CliResult utf8 = RunCli({"list", "--json", "--datum", "WGS84", "東.mem"}, dir.Path());
    ASSERT_EQ(utf8.exitCode, 0) << utf8.err;
    EXPECT_EQ(utf8.out.substr(0, utf8.out.find("\"count\"")),
              "{\n  \"format\": 2,\n  \"file\": \"東.mem\",\n  \"datum\": \"wgs84\",\n  ");
}

} // namespace
} // namespace tavrik

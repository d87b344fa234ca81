// Characters that steer a terminal or a display, or show as nothing, never reach the device
// nor a listing as they are: a name's become 〓 with a warning naming the point, and every
// text output shows them escaped.
#include <gtest/gtest.h>

#include <fstream>

#include "core/formats/pnt/pnt_reader.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::Lines;
using testing::RunCli;

struct HiddenCharacter {
    const char* what;
    // The same UTF-8 bytes go into the input name and are searched for in the output; a C1 control
    // takes two of them, such as C2 9B for U+009B.
    std::string utf8;
    const char* codePoint;
};

const HiddenCharacter kHiddenCharacters[] = {
    {"ESC", "\x1B", "U+001B"},          {"BEL", "\x07", "U+0007"},         {"CR", "\r", "U+000D"},
    {"tab", "\t", "U+0009"},            {"DEL", "\x7F", "U+007F"},         {"NEL (C1)", "\xC2\x85", "U+0085"},
    {"CSI (C1)", "\xC2\x9B", "U+009B"}, {"LRE", "\xE2\x80\xAA", "U+202A"}, {"RLO", "\xE2\x80\xAE", "U+202E"},
    {"LRI", "\xE2\x81\xA6", "U+2066"},  {"PDI", "\xE2\x81\xA9", "U+2069"}, {"ZWSP", "\xE2\x80\x8B", "U+200B"},
    {"RLM", "\xE2\x80\x8F", "U+200F"},  {"LS", "\xE2\x80\xA8", "U+2028"},  {"PS", "\xE2\x80\xA9", "U+2029"},
    {"BOM inside", "\xEF\xBB\xBF", "U+FEFF"},
};

// Nothing of the table, raw, in the text: only line feeds end its lines.
bool ShowsNoHiddenCharacter(const std::string& text)
{
    // CR has a row in the table, so output with lines ended by CR LF fails here as well.
    for (const HiddenCharacter& c : kHiddenCharacters)
        if (text.find(c.utf8) != std::string::npos) return false;
    return true;
}

TEST(HiddenCharacters, BecomeGetaMarksInThePointDataFileWithAWarningNamingThePoint)
{
    testing::CTempDir dir;
    for (const HiddenCharacter& c : kHiddenCharacters) {
        SCOPED_TRACE(c.what);
        // The quotes keep a CR or a tab inside the name field, and the leading a keeps the BOM
        // from being its first character. The temporary stream closes at the end of this
        // statement, so the file is complete before the program reads it.
        std::ofstream(dir.File("in.csv"), std::ios::binary) << "name,lat,lon\r\n\"a" << c.utf8 << "b\",35,139\r\n";
        const testing::CliResult result = RunCli({"convert", "--datum", "wgs84", "-o", "out.PNT", "in.csv"}, dir.Path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<std::string> warnings = Lines(result.err);
        ASSERT_EQ(warnings.size(), 1u) << result.err;
        EXPECT_NE(warnings[0].find("2 行目"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(std::string("(") + c.codePoint + ") は機器で表示できないため 〓 にします"), std::string::npos)
            << warnings[0];
        EXPECT_TRUE(ShowsNoHiddenCharacter(result.err)) << result.err;
        const PointList written = ReadPointDataPoints(testing::ReadFileBytes(dir.File("out.PNT")));
        ASSERT_EQ(written.points.size(), 1u);
        // 0xFF goes before each single-byte character, while 〓 is the bare JIS X 0208 pair 22 2E:
        // FF 61, 22 2E, FF 62. The literals are split because a hex escape would swallow a
        // following a or b as further digits.
        EXPECT_EQ(written.points[0].jisName, std::string("\xFF" "a\x22\x2E\xFF" "b"));
    }
}

// A memory point file holds code page 932 bytes: its control bytes are the ones it can carry.
TEST(HiddenCharacters, AreEscapedInTheCsvListingAndBecomeGetaMarksFromAMemoryPointFile)
{
    testing::CTempDir dir;
    // ESC followed by [2J clears the screen of a terminal that receives it raw.
    testing::WriteFileBytes(dir.File("a.mem"), testing::MakeMemImage({{"a\x1B[2Jb", 0x00200000, 0x00100000},
                                                                      {"c\x07" "d\x7F", 0x00200100, 0x00100100}}));
    const testing::CliResult listed = RunCli({"list", "--csv", "--datum", "tokyo", "a.mem"}, dir.Path());
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const std::vector<std::string> rows = Lines(listed.out);
    // The column header and one row for each of the two points.
    ASSERT_EQ(rows.size(), 3u) << listed.out;
    // Only the ESC byte is escaped; the [2J after it is ordinary text and stays.
    EXPECT_EQ(rows[1].substr(0, rows[1].find(',')), "a\\x1B[2Jb");
    EXPECT_EQ(rows[2].substr(0, rows[2].find(',')), "c\\x07d\\x7F");

    const testing::CliResult converted = RunCli({"convert", "-o", "a.PNT", "a.mem"}, dir.Path());
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    // As many lines as the two names have hidden characters: ESC in the first, BEL and DEL in the
    // second.
    EXPECT_EQ(Lines(converted.err).size(), 3u) << converted.err;
    EXPECT_TRUE(ShowsNoHiddenCharacter(converted.err)) << converted.err;
    const PointList written = ReadPointDataPoints(testing::ReadFileBytes(dir.File("a.PNT")));
    ASSERT_EQ(written.points.size(), 2u);
    // ESC alone turns into 22 2E; each of [, 2 and J is kept with its own 0xFF before it.
    EXPECT_EQ(written.points[0].jisName, std::string("\xFF" "a\x22\x2E\xFF[\xFF" "2\xFFJ\xFF" "b"));
    EXPECT_EQ(written.points[1].jisName, std::string("\xFF" "c\x22\x2E\xFF" "d\x22\x2E"));
}

} // namespace
} // namespace tavrik

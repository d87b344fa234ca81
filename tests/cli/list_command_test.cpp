/*
 * Checks `list` on memory point files built in a temporary folder, as text and as JSON, through
 * the exit code and both output streams. Listing stops at the first unused record, and what lies
 * behind it is only reported. Warnings go to standard error and leave the exit code at 0, so
 * standard output holds the listing alone; a refused file gives exit code 1 and no output, not
 * even a partial document.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/cli/cli_runner.h"
#include "tests/support/lock_holder.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::Lines;
using testing::MemPoint;
using testing::RunCli;
using testing::StoredCoordinate;

// Five points in use, then an unused record and a used one behind it that is not listed.
std::vector<MemPoint> ListFixture()
{
    return {
        {"A", 0x1E8B3B7D, 0x09388001, true},
        {"\x82\xA0\x81\x60\x87\x40\xB6\xDE", StoredCoordinate(135 * 3600, 0), StoredCoordinate(34 * 3600 + 59, 125), true},
        {"\x80" "A\xFD\x01", 0, 0, true},
        {"a\"b\\c", StoredCoordinate(100 * 3600 + 61, 250), StoredCoordinate(1, 255), true},
        {"ABCDEFGHIJKLMNO\x82", 0, 0, true},
        {"unused", 0, 0, false},
        {"Z", 0, 0, true},
    };
}

class ListCommandTest : public ::testing::Test {
protected:
    // Written anew for each test, so a test may add other files without affecting the next.
    void SetUp() override { testing::WriteFileBytes(dir.File("pts.mem"), testing::MakeMemImage(ListFixture())); }

    testing::CTempDir dir;
};

// What the listing leaves out or the device may not show, as the fixture holds it: record 6
// behind the unused record 5, and record 2's bytes outside Shift_JIS.
const std::vector<std::string> kFixtureWarnings = {
    "tavrik-cli: pts.mem: レコード 6 は使用中ですが、未使用のレコード 5 より後にあるため表示しません",
    "tavrik-cli: pts.mem: レコード 2、名前: 「\\x80A」(80 41 → 1F 22)、「\\xFD\\x01」(FD 01 → 99 E2) "
    "は JIS X 0208 の 1〜84 区にない符号で、機器で表示できないことがあります",
};

TEST_F(ListCommandTest, PrintsEachPointInUseOnOneLine)
{
    const testing::CliResult result = RunCli({"list", "pts.mem"}, dir.Path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Lines(result.err), kFixtureWarnings);
    // A fraction above 999 is printed without a carry but counts in full in the decimal degrees:
    // 250 steps are 1000, so 100.01.01.1000 is 100 + 62/3600 = 100.0172222. The lone lead byte 82
    // that ends record 4's name is dropped.
    EXPECT_EQ(result.out,
              "  0  139.00.30.500   41.57.52.004  139.0084722   41.9644456  A\n"
              "  1  135.00.00.000   34.00.59.500  135.0000000   34.0165278  あ～①ｶﾞ\n"
              "  2   00.00.00.000   00.00.00.000    0.0000000    0.0000000  \\x80A\\xFD\\x01\n"
              "  3  100.01.01.1000   00.00.01.1020  100.0172222    0.0005611  a\"b\\c\n"
              "  4   00.00.00.000   00.00.00.000    0.0000000    0.0000000  ABCDEFGHIJKLMNO\n");
}

TEST_F(ListCommandTest, WritesTheSamePointsAsAJsonDocument)
{
    const testing::CliResult result = RunCli({"list", "--json", "pts.mem"}, dir.Path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Lines(result.err), kFixtureWarnings);
    EXPECT_EQ(result.out,
              "{\n"
              "  \"format\": 2,\n"
              "  \"file\": \"pts.mem\",\n"
              "  \"datum\": \"unknown\",\n"
              "  \"count\": 5,\n"
              "  \"ignoredRecords\": [6],\n"
              "  \"points\": [\n"
              "    {\"index\": 0, \"name\": \"A\", \"nameBytes\": \"41\", \"lon\": 139.0084722, \"lat\": 41.9644456, "
              "\"lonDms\": \"139.00.30.500\", \"latDms\": \"41.57.52.004\"},\n"
              "    {\"index\": 1, \"name\": \"あ～①ｶﾞ\", \"nameBytes\": \"82A081608740B6DE\", \"lon\": 135.0000000, "
              "\"lat\": 34.0165278, \"lonDms\": \"135.00.00.000\", \"latDms\": \"34.00.59.500\"},\n"
              "    {\"index\": 2, \"name\": \"\\\\x80A\\\\xFD\\u0001\", \"nameBytes\": \"8041FD01\", \"lon\": 0.0000000, "
              "\"lat\": 0.0000000, \"lonDms\": \"00.00.00.000\", \"latDms\": \"00.00.00.000\"},\n"
              "    {\"index\": 3, \"name\": \"a\\\"b\\\\c\", \"nameBytes\": \"6122625C63\", \"lon\": 100.0172222, "
              "\"lat\": 0.0005611, \"lonDms\": \"100.01.01.1000\", \"latDms\": \"00.00.01.1020\"},\n"
              "    {\"index\": 4, \"name\": \"ABCDEFGHIJKLMNO\", \"nameBytes\": \"4142434445464748494A4B4C4D4E4F\", "
              "\"lon\": 0.0000000, \"lat\": 0.0000000, \"lonDms\": \"00.00.00.000\", \"latDms\": \"00.00.00.000\"}\n"
              "  ]\n"
              "}\n");
}

TEST_F(ListCommandTest, ListsNothingForAFileWithoutPoints)
{
    // The unused record comes first, so the used one behind it is not listed but still appears in
    // `ignoredRecords`.
    testing::WriteFileBytes(dir.File("none.mem"), testing::MakeMemImage({{"X", 0, 0, false}, {"Y", 0, 0, true}}));
    const testing::CliResult text = RunCli({"list", "none.mem"}, dir.Path());
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out, "");
    // Here the option follows the file name; the other tests put it before.
    const testing::CliResult json = RunCli({"list", "none.mem", "--json"}, dir.Path());
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.out, "{\n  \"format\": 2,\n  \"file\": \"none.mem\",\n  \"datum\": \"unknown\",\n  \"count\": 0,\n"
                        "  \"ignoredRecords\": [1],\n  \"points\": []\n}\n");
}

TEST_F(ListCommandTest, RefusesWhatItCannotReadWithTheReadersMessages)
{
    const std::vector<std::uint8_t> image = testing::MakeMemImage(ListFixture());
    // One byte too long and all zero: the message names the size, 10804 + 1 = 10805, and nothing
    // about the content.
    testing::WriteFileBytes(dir.File("long.mem"), std::vector<std::uint8_t>(image.size() + 1, 0));
    testing::WriteFileBytes(dir.File("held.mem"), image);
    testing::CLockHolder otherProgram(dir.File("held.mem"));
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("folder.mem")));
    // No pts.txt is created, yet its message is about the kind of file and not a missing one, so
    // the extension is judged first.
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {"missing.mem", "missing.mem: ファイルが見つかりませんでした。"},
        {"long.mem", "long.mem: ファイルの大きさ: 10805 バイトです (10804 バイトでなければなりません)"},
        {"folder.mem", "folder.mem: ファイルではなくフォルダーです"},
        {"held.mem", "held.mem: ファイルの共有違反です"},
        {"pts.txt", "pts.txt: は認識できないファイルです"},
        {"gone/pts.mem", "gone/pts.mem: 書き込みに失敗しました。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const testing::CliResult result = RunCli({"list", "--json", c.path}, dir.Path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "tavrik-cli: " + c.message + "\n");
    }
}

} // namespace
} // namespace tavrik

/*
 * Checks `inspect` from outside: each test writes its files into a temporary folder, runs the
 * command there through RunCli and compares exit code, standard output and standard error. All but
 * the last test start from the bytes of InspectFixture, whole, cut or with chosen bytes changed,
 * so the expected record lines and the name warning have to change together with it. What is wrong
 * inside a readable file is expected on standard output, with exit code 1 for a problem and 0 for
 * a warning alone. A path that cannot be opened leaves standard output empty and gives one line on
 * standard error.
 */
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/formats/pnt/point_data_file.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/pnt_expectations.h"
#include "tests/support/lock_holder.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::Bytes;
using testing::Lines;
using testing::RunCli;

// Three records made by the writer at a fixed time: the worked example (record 0), a name with
// NEC and half-width characters (1), and a record with an undecodable name and a voice code of
// no row, prepared at a time whose year wraps (2).
Bytes InspectFixture()
{
    // With the clock's time instead, the dates and the record checksums would differ from run to
    // run and could not be compared with constants.
    const LocalTime fixed = {2006, 2, 10, 12, 34, 56};
    // Longitude comes before latitude, with a space for the missing hundreds digit. The 1999 of
    // record 2 reads back as 2255, which is 256 more.
    const testing::WrittenRecord records[] = {
        {"A", 5, 0x8400, "139.00.30.000", " 37.05.56.100", fixed},
        {"\x82\xA0\x81\x60\x87\x40\xB6\xDE", 180, 0x8081, "135.00.00.000", " 34.00.59.500", fixed},
        {"\xFF\xFF", 1, 0x1234, " 00.00.00.000", " 00.00.00.000", {1999, 12, 31, 23, 59, 59}},
    };
    return testing::WritePointData(records);
}

const std::string kFixtureRecordLines =
    "  0  139.0083333   37.0989167  2006-02-10 12:34:56  アイコン   5  ファンファーレ  A\n"
    "  1  135.0000000   34.0165278  2006-02-10 12:34:56  アイコン 180  怪獣  あ～①ガ\n"
    "  2    0.0000000    0.0000000  2255-12-31 23:59:59  アイコン   1  0x1234  \\x9E\\x81\n";

class InspectCommandTest : public ::testing::Test {
protected:
    // RunCli gets this folder as its second argument, so the tests pass bare file names, and the
    // expected messages repeat those names without a path.
    testing::CTempDir dir;
};

const std::string kFixtureWarning =
    "  レコード 2、名前 (オフセット 12〜51): 「\\x9E\\x81」(9E 81) は JIS X 0208 の 1〜84 区にない符号で、"
    "機器で表示できないことがあります\n";

// The name of record 2 is valid for the check but not a JIS X 0208 character: a warning after
// the check, never a bare "問題はありません", and still exit 0.
TEST_F(InspectCommandTest, ShowsEachRecordOfAValidFileAndWarnsOfANameTheDeviceMayNotShow)
{
    testing::WriteFileBytes(dir.File("good.PNT"), InspectFixture());
    const testing::CliResult result = RunCli({"inspect", "good.PNT"}, dir.Path());
    EXPECT_EQ(result.exitCode, 0);
    // The warning belongs to the report on standard output; `list`, in contrast, sends its
    // warnings to standard error.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "good.PNT: 64048 バイト、使用中のレコード 3\n" + kFixtureRecordLines +
                              "問題はありませんが、警告が 1 件あります:\n" + kFixtureWarning);
}

TEST_F(InspectCommandTest, WritesTheWorkedExampleAsAJsonDocument)
{
    Bytes file = InspectFixture();
    // Starts at 48 + 256 = 304, behind the header and record 0. An unused record must be zero
    // throughout, so the cleared ones need no new checksum, and without record 2 the warnings are
    // empty.
    std::fill(file.begin() + 48 + 256, file.end(), std::uint8_t{0}); // record 0 alone
    testing::WriteFileBytes(dir.File("one.PNT"), file);
    // The datum is given with a capital letter and expected back as "tokyo".
    const testing::CliResult result = RunCli({"inspect", "--json", "--datum", "Tokyo", "one.PNT"}, dir.Path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out,
              "{\n"
              "  \"format\": 2,\n"
              "  \"file\": \"one.PNT\",\n"
              "  \"datum\": \"tokyo\",\n"
              "  \"size\": 64048,\n"
              "  \"valid\": true,\n"
              "  \"records\": [\n"
              "    {\"index\": 0, \"name\": \"A\", \"nameBytes\": \"FF41\", "
              "\"lon\": 139.0083333, \"lat\": 37.0989167, \"lonFine\": 1024880640, \"latFine\": 273522893, \"icon\": 5, "
              "\"voice\": {\"code\": 33792, \"text\": \"ファンファーレ\"}, \"date\": \"2006-02-10\", "
              "\"time\": \"12:34:56\", \"checksum\": 1524026579}\n"
              "  ],\n"
              "  \"problems\": [],\n"
              "  \"warnings\": []\n"
              "}\n");
}

// One change to a valid file, at a file offset; the record is sealed again unless the change
// is meant to break the checksum, so that exactly one problem shows.
struct Corruption {
    const char* what;
    int record; // -1: an offset in the header
    std::size_t offset;
    std::uint8_t value;
    bool reseal;
    std::string field;
    // Compared with both the text report and the JSON string, so it has no indentation or line end
    // and must stay free of quotes and backslashes, which JSON would escape.
    std::string message;
    // Needed where several bytes are judged as one value: a change at byte 3 of the flag is
    // reported at 0, one at byte 163 of the checksum at 160.
    std::size_t reportedOffset = SIZE_MAX; // where the problem says it starts, when not at the changed byte
};

class InspectCorruptionTest : public ::testing::TestWithParam<Corruption> {};

// GoogleTest finds this by the argument's namespace and prints a failing case by its short text
// instead of dumping its bytes.
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.what; }

TEST_P(InspectCorruptionTest, NamesTheRecordAndTheField)
{
    const Corruption& c = GetParam();
    testing::CTempDir dir;
    Bytes file = InspectFixture();
    // Byte 149 of record 7, for example, is at 48 + 1792 + 149 = 1989 in the file. Reports count
    // from the start of the record, so the expectations use `c.offset`, not `at`.
    const std::size_t at = c.record < 0 ? c.offset : 48 + 256 * static_cast<std::size_t>(c.record) + c.offset;
    file[at] = c.value;
    // Has to follow the change, or the new checksum would not match the changed bytes. Header
    // cases keep `reseal` false, as -1 is no record to seal.
    if (c.reseal) testing::Reseal(file, c.record);
    testing::WriteFileBytes(dir.File("bad.PNT"), file);

    const testing::CliResult text = RunCli({"inspect", "bad.PNT"}, dir.Path());
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_EQ(text.err, "");
    // The problems, then the warning that record 2's name always gives.
    EXPECT_TRUE(text.out.ends_with("問題が 1 件あります:\n  " + c.message + "\n警告が 1 件あります:\n" + kFixtureWarning))
        << text.out;

    const testing::CliResult json = RunCli({"inspect", "--json", "bad.PNT"}, dir.Path());
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_NE(json.out.find("\"valid\": false"), std::string::npos);
    const std::string problem = "{\"record\": " + (c.record < 0 ? std::string("null") : std::to_string(c.record)) +
                                ", \"field\": \"" + c.field + "\", \"offset\": " + std::to_string(c.reportedOffset == SIZE_MAX ? c.offset : c.reportedOffset) +
                                ", \"message\": \"" + c.message + "\"}";
    // The brackets directly around the entry prove that it is the only problem; the warning is
    // matched only up to its record number.
    EXPECT_NE(json.out.find("  \"problems\": [\n    " + problem + "\n  ],\n  \"warnings\": [\n    {\"record\": 2, "),
              std::string::npos)
        << json.out;
}

// Builds the text from the fixture's own checksum, so it follows any change to record 1. The XOR
// with 1 mirrors the bit that the checksum case flips in byte 163.
std::string ChecksumMessage()
{
    const Bytes file = InspectFixture();
    const std::uint32_t computed = testing::ExpectedChecksum(testing::RecordAt(file, 1));
    char message[160];
    std::snprintf(message, sizeof message, "レコード 1、チェックサム (オフセット 160〜163): 0x%08X です (計算値は 0x%08X)",
                  computed ^ 0x01, computed);
    return message;
}

// The checksum is stored high byte first, so byte 163 is its lowest. Byte 255 of record 0 is
// changed without resealing and still gives a single problem, so the checksum does not cover it.
// Hour 24, month 13 and icon 0 each lie one step outside their range.
INSTANTIATE_TEST_SUITE_P(
    ChangedBytes, InspectCorruptionTest,
    ::testing::Values(
        Corruption{"checksum", 1, 163, static_cast<std::uint8_t>(testing::ExpectedChecksum(testing::RecordAt(InspectFixture(), 1)) ^ 1),
                   false, "checksum", ChecksumMessage(), 160},
        Corruption{"reserved after the name", 2, 100, 0x01, true, "reserved",
                   "レコード 2、予約領域 (オフセット 52〜148): オフセット 100 が 0x01 です (0 のはずです)"},
        Corruption{"reserved after the date", 0, 158, 0x80, true, "reserved",
                   "レコード 0、予約領域 (オフセット 158〜159): オフセット 158 が 0x80 です (0 のはずです)"},
        Corruption{"reserved after the checksum", 0, 255, 0xFF, false, "reserved",
                   "レコード 0、予約領域 (オフセット 164〜255): オフセット 255 が 0xFF です (0 のはずです)"},
        Corruption{"name after its end", 0, 20, 0x41, true, "name",
                   "レコード 0、名前 (オフセット 12〜51): 終わりの 0 の後のオフセット 20 が 0x41 です (0 のはずです)"},
        Corruption{"unused record not zero", 7, 149, 0x05, false, "unused",
                   "レコード 7、未使用のレコード (フラグ 0): オフセット 149 が 0x05 です (レコード全体が 0 のはずです)"},
        Corruption{"flag", 1, 3, 0x02, false, "flag",
                   "レコード 1、レコードフラグ (オフセット 0〜3): 0x00000002 です (0 か 1 のはずです)", 0},
        Corruption{"header padding", -1, 30, 0x01, false, "header",
                   "ヘッダー (オフセット 26〜47): オフセット 30 が 0x01 です (0 のはずです)"},
        Corruption{"header text", -1, 0, 'd', false, "header",
                   "ヘッダー (オフセット 0〜25): 「Dazidur Point Data Format」と 0 のバイトではありません"},
        Corruption{"hour", 0, 152, 24, true, "time", "レコード 0、時刻 (オフセット 152〜154): 24 時 34 分 56 秒はありえません"},
        Corruption{"month", 1, 156, 13, true, "date", "レコード 1、日付 (オフセット 156〜157): 13 月 10 日はありえません"},
        Corruption{"icon", 0, 149, 0, true, "icon", "レコード 0、アイコン番号 (オフセット 149): 0 です (1〜180 のはずです)"}));

TEST_F(InspectCommandTest, ReportsEveryProblemOfARecordAndOfTheFile)
{
    Bytes file = InspectFixture();
    testing::RecordAt(file, 2)[60] = 0x07; // not resealed: the checksum is wrong as well
    file[47] = 0x01;
    testing::WriteFileBytes(dir.File("bad.PNT"), file);
    const testing::CliResult result = RunCli({"inspect", "bad.PNT"}, dir.Path());
    EXPECT_EQ(result.exitCode, 1);
    const std::vector<std::string> lines = Lines(result.out);
    // One summary line, three records, the problem count, three problems, the warning count and
    // one warning make ten. The header's problem comes before those of the records.
    ASSERT_EQ(lines.size(), 10u) << result.out;
    EXPECT_EQ(lines[4], "問題が 3 件あります:");
    EXPECT_EQ(lines[5], "  ヘッダー (オフセット 26〜47): オフセット 47 が 0x01 です (0 のはずです)");
    EXPECT_EQ(lines[6], "  レコード 2、予約領域 (オフセット 52〜148): オフセット 60 が 0x07 です (0 のはずです)");
    // Only the start is compared, as the two checksum values that follow are not worked out here.
    EXPECT_EQ(lines[7].rfind("  レコード 2、チェックサム (オフセット 160〜163): ", 0), 0u) << lines[7];
}

TEST_F(InspectCommandTest, ReportsAFileOfTheWrongSize)
{
    const Bytes file = InspectFixture();
    for (const std::size_t size : {std::size_t{64047}, std::size_t{64049}, std::size_t{0}}) {
        SCOPED_TRACE(size);
        // The minimum keeps the end iterator inside the file for 64049; the resize then adds one
        // zero byte. For 64047 the last byte is cut off, and for 0 nothing is left.
        Bytes changed(file.begin(), file.begin() + static_cast<long>(std::min(size, file.size())));
        changed.resize(size, 0);
        testing::WriteFileBytes(dir.File("sized.PNT"), changed);
        const testing::CliResult result = RunCli({"inspect", "sized.PNT"}, dir.Path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "");
        // With a wrong size no record is listed or checked: the count is 0, and even the name
        // warning of record 2 is absent.
        EXPECT_EQ(result.out, "sized.PNT: " + std::to_string(size) + " バイト、使用中のレコード 0\n問題が 1 件あります:\n"
                                  "  ファイルの大きさ: " + std::to_string(size) + " バイトです (64048 バイトでなければなりません)\n");
    }
}

TEST_F(InspectCommandTest, RefusesWhatItCannotOpenWithTheFileMessages)
{
    testing::WriteFileBytes(dir.File("held.PNT"), InspectFixture());
    // Taken after the file is written and kept in scope for the loop, since the held.PNT case
    // needs the file still in use when the command runs.
    testing::CLockHolder otherProgram(dir.File("held.PNT"));
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("folder.PNT")));
    struct Case {
        std::string path;
        std::string message;
    };
    // A missing file and a missing folder on the way to it have different messages, so both are
    // tried.
    std::vector<Case> cases = {
        {"missing.PNT", "missing.PNT: ファイルが見つかりませんでした。"},
        {"held.PNT", "held.PNT: ファイルの共有違反です"},
        {"folder.PNT", "folder.PNT: ファイルではなくフォルダーです"},
        {"gone/x.PNT", "gone/x.PNT: 書き込みに失敗しました。"},
    };
#ifndef _WIN32
    // Nothing opens the other end, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(dir.File("pipe.PNT").c_str(), 0644), 0); // never waited on
    cases.push_back({"pipe.PNT", "pipe.PNT: は認識できないファイルです"});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const testing::CliResult result = RunCli({"inspect", c.path}, dir.Path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "tavrik-cli: " + c.message + "\n");
    }
}

// A converted file reads back with the names the memory point file holds: full-width
// characters alike in both, half-width katakana as their full-width forms, the NEC special
// characters spelled in JIS X 0208.
TEST_F(InspectCommandTest, ReadsBackTheNamesOfAConvertedFile)
{
    const std::vector<testing::MemPoint> points = {
        {"\x93\x8C\x8B\x9E\x89\x77", 0, 0, true},        // 東京駅
        {"\x81\x60\x87\x40\x87\x54\x81\x5C", 0, 0, true}, // ～①Ⅰ―
        {"R1\x81\x7C\x8F\x5D", 0, 0, true},               // R1－従
        {"\xB6\xDE\xDC\xB0\xCA\xDF", 0, 0, true},         // ｶﾞﾜｰﾊﾟ
    };
    testing::WriteFileBytes(dir.File("names.mem"), testing::MakeMemImage(points));
    ASSERT_EQ(RunCli({"convert", "names.mem"}, dir.Path()).exitCode, 0);
    const testing::CliResult listed = RunCli({"list", "names.mem"}, dir.Path());
    const testing::CliResult inspected = RunCli({"inspect", "names.PNT"}, dir.Path());
    ASSERT_EQ(inspected.exitCode, 0) << inspected.out;
    const std::vector<std::string> listLines = Lines(listed.out);
    const std::vector<std::string> inspectLines = Lines(inspected.out);
    ASSERT_EQ(listLines.size(), 4u);
    // A summary line, four records and the closing line; a warning about any of the names would
    // add lines.
    ASSERT_EQ(inspectLines.size(), 6u);
    // `convert` spells ① as (1) and Ⅰ as I, whereas the ① that InspectFixture passes to the writer
    // directly stays as it is.
    const std::string writtenNames[] = {"東京駅", "～(1)I―", "R1－従", "ガワーパ"};
    const std::string listedNames[] = {"東京駅", "～①Ⅰ―", "R1－従", "ｶﾞﾜｰﾊﾟ"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string& inspectLine = inspectLines[1 + i];
        // The name is the last column, after two spaces, so this works only for names without two
        // spaces in a row.
        EXPECT_EQ(inspectLine.substr(inspectLine.rfind("  ") + 2), writtenNames[i]);
        EXPECT_EQ(listLines[i].substr(listLines[i].rfind("  ") + 2), listedNames[i]);
    }
}

} // namespace
} // namespace tavrik

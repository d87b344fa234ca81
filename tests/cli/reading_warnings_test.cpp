// What a conversion does not carry as the memory point file holds it is said on standard error:
// names with characters outside JIS X 0208 rows 1-84, and records in use behind the first
// unused record. The exit status stays 0: the file converts as the format says.
#include <gtest/gtest.h>

#include "tests/cli/cli_runner.h"
#include "tests/cli/pnt_expectations.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::Bytes;
using testing::Lines;
using testing::RunCli;

const std::string kUnitText = " は JIS X 0208 の 1〜84 区にない符号で、機器で表示できないことがあります";

// 髙島屋 and 宮﨑 with the IBM extensions' 髙 (FB FC) and 﨑 (FA B1); ① and ｶﾞ, which stay
// within rows 1-84; a second byte 0x1F, whose unit holds the 0 byte that ends the name.
std::vector<testing::MemPoint> NamePoints()
{
    return {
        {"\xFB\xFC\x93\x87\x89\xAE", 0, 0, true},
        {"\x8B\x7B\xFA\xB1", 0, 0, true},
        {"\x87\x40\xB6\xDE", 0, 0, true},
        {"\x81\x1F" "AB", 0, 0, true},
    };
}

const std::vector<std::string> kMemNameWarnings = {
    "tavrik-cli: names.mem: レコード 0、名前: 「髙」(FB FC → 96 7E)" + kUnitText,
    "tavrik-cli: names.mem: レコード 1、名前: 「﨑」(FA B1 → 94 33)" + kUnitText,
    "tavrik-cli: names.mem: レコード 3、名前: 「\\x81\\x1F」(81 1F → 21 00)" + kUnitText,
};

TEST(ReadingWarningsTest, ConvertAndListWarnOfEachNameWithCharactersOutsideJisX0208)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("names.mem"), testing::MakeMemImage(NamePoints()));

    const testing::CliResult converted = RunCli({"convert", "names.mem"}, dir.Path());
    EXPECT_EQ(converted.exitCode, 0);
    EXPECT_EQ(converted.out, "names.PNT に 4 地点を書き込みました\n");
    EXPECT_EQ(Lines(converted.err), kMemNameWarnings);
    // The units are written as the encoding gives them: the device may have glyphs of its own.
    const Bytes file = testing::ReadFileBytes(dir.File("names.PNT"));
    const std::uint8_t* name = testing::RecordAt(file, 0) + 12;
    EXPECT_EQ(Bytes(name, name + 7), (Bytes{0x96, 0x7E, 0x45, 0x67, 0x32, 0x30, 0x00}));

    const testing::CliResult listed = RunCli({"list", "names.mem"}, dir.Path());
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(Lines(listed.err), kMemNameWarnings);
    EXPECT_EQ(Lines(listed.out).size(), 4u);
}

// inspect reads the units themselves: a warning of its own kind after the check, the file still
// valid, in the text and in the JSON.
TEST(ReadingWarningsTest, InspectWarnsAfterTheCheckAndKeepsTheFileValid)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("names.mem"), testing::MakeMemImage(NamePoints()));
    ASSERT_EQ(RunCli({"convert", "names.mem"}, dir.Path()).exitCode, 0);

    const testing::CliResult text = RunCli({"inspect", "names.PNT"}, dir.Path());
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.err, "");
    const std::vector<std::string> lines = Lines(text.out);
    ASSERT_EQ(lines.size(), 9u) << text.out;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()),
              (std::vector<std::string>{
                  "問題はありませんが、警告が 3 件あります:",
                  "  レコード 0、名前 (オフセット 12〜51): 「\\x96\\x7E」(96 7E)" + kUnitText,
                  "  レコード 1、名前 (オフセット 12〜51): 「\\x94\\x33」(94 33)" + kUnitText,
                  "  レコード 3、名前 (オフセット 12〜51): 「\\x21」(21 00)" + kUnitText,
              }));

    const testing::CliResult json = RunCli({"inspect", "--json", "names.PNT"}, dir.Path());
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_NE(json.out.find("\"valid\": true"), std::string::npos);
    EXPECT_NE(json.out.find("  \"problems\": [],\n  \"warnings\": [\n"
                            "    {\"record\": 0, \"field\": \"name\", \"offset\": 12, "),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("{\"record\": 1, \"field\": \"name\", \"offset\": 14, "), std::string::npos);

    // Warnings go to standard error beside a GPX document, which has no place for them.
    const testing::CliResult gpx = RunCli({"inspect", "--gpx", "--datum", "wgs84", "names.PNT"}, dir.Path());
    EXPECT_EQ(gpx.exitCode, 0);
    EXPECT_EQ(Lines(gpx.err).size(), 3u);
    EXPECT_EQ(Lines(gpx.err)[0], "tavrik-cli: names.PNT: レコード 0、名前 (オフセット 12〜51): 「\\x96\\x7E」(96 7E)" + kUnitText);
}

// A point data file given to convert warns of the same names, and --strict counts them as it
// counts any input's.
TEST(ReadingWarningsTest, ConvertWarnsOfAPointDataFilesNamesAndStrictWritesNothing)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("names.mem"), testing::MakeMemImage(NamePoints()));
    ASSERT_EQ(RunCli({"convert", "names.mem"}, dir.Path()).exitCode, 0);
    const std::vector<std::string> warnings = {
        "tavrik-cli: names.PNT: レコード 0、名前 (オフセット 12〜51): 「\\x96\\x7E」(96 7E)" + kUnitText,
        "tavrik-cli: names.PNT: レコード 1、名前 (オフセット 12〜51): 「\\x94\\x33」(94 33)" + kUnitText,
        "tavrik-cli: names.PNT: レコード 3、名前 (オフセット 12〜51): 「\\x21」(21 00)" + kUnitText,
    };

    const testing::CliResult converted = RunCli({"convert", "-o", "again.PNT", "names.PNT"}, dir.Path());
    EXPECT_EQ(converted.exitCode, 0);
    EXPECT_EQ(converted.out, "again.PNT に 4 地点を書き込みました\n");
    EXPECT_EQ(Lines(converted.err), warnings);

    const testing::CliResult strict = RunCli({"convert", "--strict", "-o", "strict.PNT", "names.PNT"}, dir.Path());
    EXPECT_EQ(strict.exitCode, 1);
    std::vector<std::string> refused = warnings;
    refused.push_back("tavrik-cli: strict.PNT: --strict のため、警告があるので書き込みません");
    refused.push_back("tavrik-cli: names.PNT: 変換できませんでした");
    EXPECT_EQ(Lines(strict.err), refused);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"again.PNT", "names.PNT", "names.mem"}));
}

// Records in use after the first unused one are never read, as the format says; one line names
// them all.
TEST(ReadingWarningsTest, NamesTheRecordsInUseBehindTheFirstUnusedOne)
{
    testing::CTempDir dir;
    std::vector<testing::MemPoint> points = testing::MakeNumberedPoints(8);
    points[2].used = false;
    points[6].used = false;
    testing::WriteFileBytes(dir.File("gap.mem"), testing::MakeMemImage(points));

    const testing::CliResult converted = RunCli({"convert", "gap.mem"}, dir.Path());
    EXPECT_EQ(converted.exitCode, 0);
    EXPECT_EQ(converted.out, "gap.PNT に 2 地点を書き込みました\n");
    EXPECT_EQ(converted.err,
              "tavrik-cli: gap.mem: レコード 3〜5、7 は使用中ですが、未使用のレコード 2 より後にあるため変換しません\n");

    const testing::CliResult listed = RunCli({"list", "gap.mem"}, dir.Path());
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(Lines(listed.out).size(), 2u);
    EXPECT_EQ(listed.err,
              "tavrik-cli: gap.mem: レコード 3〜5、7 は使用中ですが、未使用のレコード 2 より後にあるため表示しません\n");

    // A file whose points all lead, and one without any, say nothing.
    testing::WriteFileBytes(dir.File("full.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(100)));
    testing::WriteFileBytes(dir.File("empty.mem"), testing::MakeMemImage({}));
    for (const char* input : {"full.mem", "empty.mem"}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(RunCli({"list", input}, dir.Path()).err, "");
    }
}

} // namespace
} // namespace tavrik

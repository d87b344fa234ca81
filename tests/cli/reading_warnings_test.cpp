// What a conversion does not carry as the memory point file holds it is said on standard error:
// names with characters written outside JIS X 0208 rows 1-84 or made 〓, and records in use
// behind the first unused record. The exit status stays 0: the file converts as the format says.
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

// 髙島屋 and 宮﨑 with the IBM extensions' 髙 (FB FC) and 﨑 (FA B1), which JIS X 0208 has no
// spelling of: 〓 each; ① and ｶﾞ, spelled (1) and ガ without a word; a second byte 0x1F, whose
// unit holds the 0 byte that ends the name; the user-defined area's first character (F0 40),
// written as the encoding gives it.
std::vector<testing::MemPoint> NamePoints()
{
    return {
        {"\xFB\xFC\x93\x87\x89\xAE", 0, 0, true},
        {"\x8B\x7B\xFA\xB1", 0, 0, true},
        {"\x87\x40\xB6\xDE", 0, 0, true},
        {"\x81\x1F" "AB", 0, 0, true},
        {"A\xF0\x40", 0, 0, true},
    };
}

// The units outside the rows while the file is read, then what the records make of the names.
const std::vector<std::string> kMemNameWarnings = {
    "tavrik-cli: names.mem: レコード 3、名前: 「\\x81\\x1F」(81 1F → 21 00)" + kUnitText,
    "tavrik-cli: names.mem: レコード 4、名前: 「\uE000」(F0 40 → 7F 21)" + kUnitText,
    "tavrik-cli: names.mem: レコード 0 「髙島屋」: 文字「髙」(U+9AD9) は機器で表示できないため 〓 にします",
    "tavrik-cli: names.mem: レコード 1 「宮﨑」: 文字「﨑」(U+FA11) は機器で表示できないため 〓 にします",
};

const std::vector<std::string> kPntNameWarnings = {
    "レコード 3、名前 (オフセット 12〜51): 「\\x21」(21 00)" + kUnitText,
    "レコード 4、名前 (オフセット 12〜51): 「\\x7F\\x21」(7F 21)" + kUnitText,
};

TEST(ReadingWarningsTest, ConvertAndListWarnOfEachNameWithCharactersOutsideJisX0208)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("names.mem"), testing::MakeMemImage(NamePoints()));

    const testing::CliResult converted = RunCli({"convert", "names.mem"}, dir.Path());
    EXPECT_EQ(converted.exitCode, 0);
    EXPECT_EQ(converted.out, "names.PNT に 5 地点を書き込みました\n");
    EXPECT_EQ(Lines(converted.err), kMemNameWarnings);
    const Bytes file = testing::ReadFileBytes(dir.File("names.PNT"));
    const std::uint8_t* geta = testing::RecordAt(file, 0) + 12;
    EXPECT_EQ(Bytes(geta, geta + 7), (Bytes{0x22, 0x2E, 0x45, 0x67, 0x32, 0x30, 0x00}));
    const std::uint8_t* spelled = testing::RecordAt(file, 2) + 12;
    EXPECT_EQ(Bytes(spelled, spelled + 9), (Bytes{0xFF, '(', 0xFF, '1', 0xFF, ')', 0x25, 0x2C, 0x00}));
    // The user-defined area is written as the encoding gives it: the device may have glyphs of its own.
    const std::uint8_t* user = testing::RecordAt(file, 4) + 12;
    EXPECT_EQ(Bytes(user, user + 5), (Bytes{0xFF, 'A', 0x7F, 0x21, 0x00}));

    const testing::CliResult listed = RunCli({"list", "names.mem"}, dir.Path());
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(Lines(listed.err), kMemNameWarnings);
    EXPECT_EQ(Lines(listed.out).size(), 5u);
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
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()),
              (std::vector<std::string>{"問題はありませんが、警告が 2 件あります:", "  " + kPntNameWarnings[0],
                                        "  " + kPntNameWarnings[1]}));

    const testing::CliResult json = RunCli({"inspect", "--json", "names.PNT"}, dir.Path());
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_NE(json.out.find("\"valid\": true"), std::string::npos);
    EXPECT_NE(json.out.find("  \"problems\": [],\n  \"warnings\": [\n"
                            "    {\"record\": 3, \"field\": \"name\", \"offset\": 12, "),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("{\"record\": 4, \"field\": \"name\", \"offset\": 14, "), std::string::npos);

    // Warnings go to standard error beside a GPX document, which has no place for them.
    const testing::CliResult gpx = RunCli({"inspect", "--gpx", "--datum", "wgs84", "names.PNT"}, dir.Path());
    EXPECT_EQ(gpx.exitCode, 0);
    EXPECT_EQ(Lines(gpx.err), (std::vector<std::string>{"tavrik-cli: names.PNT: " + kPntNameWarnings[0],
                                                        "tavrik-cli: names.PNT: " + kPntNameWarnings[1]}));
}

// A point data file given to convert warns of the same names, and --strict counts them as it
// counts any input's.
TEST(ReadingWarningsTest, ConvertWarnsOfAPointDataFilesNamesAndStrictWritesNothing)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("names.mem"), testing::MakeMemImage(NamePoints()));
    ASSERT_EQ(RunCli({"convert", "names.mem"}, dir.Path()).exitCode, 0);
    const std::vector<std::string> warnings = {"tavrik-cli: names.PNT: " + kPntNameWarnings[0],
                                               "tavrik-cli: names.PNT: " + kPntNameWarnings[1]};

    const testing::CliResult converted = RunCli({"convert", "-o", "again.PNT", "names.PNT"}, dir.Path());
    EXPECT_EQ(converted.exitCode, 0);
    EXPECT_EQ(converted.out, "again.PNT に 5 地点を書き込みました\n");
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

// Open data as it is published: the shelter list of a municipality (施設・場所名, 住所, 緯度,
// 経度 and the hazards it serves, 1 or empty), with more points than a point data file holds and
// some without a name, converted by tavrik-cli as a child process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/formats/pnt/point_data_file.h"
#include "core/formats/pnt/pnt_reader.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/pnt_expectations.h"
#include "tests/cli/written_points.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::Bytes;
using testing::Lines;
using testing::RunCli;
using testing::WrittenPoints;

// Each test writes a table into a temporary directory of its own, runs tavrik-cli there as a child
// process, and checks the exit code, the message text and the names or number of points read back
// from the file written. The shelter tests share one generated table, and the helpers that build
// its rows also give the expected names, so a change to a helper moves input and expectation
// together. The other tests spell out small tables for rows without a position, a missing name
// column, a very long input and an encoding that has to be told.
constexpr int kShelters = 300;

// Every 40th shelter has no name: 8 of them, the first the 40th.
bool HasName(int k) { return (k + 1) % 40 != 0; }
// The number is one more than the index, so k = 0 gives 第1避難所 and agrees with the NO column.
std::string ShelterName(int k) { return "第" + std::to_string(k + 1) + "避難所"; }
// Addresses repeat every 60 rows, the least common multiple of 30 and 20. The longest, at k = 59,
// is 15 characters or 30 bytes in the record, so none is cut at 40 bytes and warned of.
std::string Address(int k) { return "札幌市中央区北" + std::to_string(k % 30 + 1) + "条西" + std::to_string(k % 20 + 1) + "丁目"; }

// As the data set's CSV comes: a byte-order mark, CRLF, the hazard columns 1 or empty.
std::string ShelterCsv()
{
    std::string csv = "\xEF\xBB\xBF" "NO,共通ID,施設・場所名,住所,洪水,崖崩れ、土石流及び地滑り,高潮,地震,津波,大規模な火事,"
                      "内水氾濫,火山現象,指定避難所との住所同一,緯度,経度,備考\r\n";
    for (int k = 0; k < kShelters; ++k) {
        // The steps keep every position distinct and in range: the last row, k = 299, lies at
        // 43.299, 141.5093.
        const double lat = 43.0 + k * 0.001;
        const double lon = 141.3 + k * 0.0007;
        // The run of commas keeps latitude and longitude in the 14th and 15th columns, under their
        // headings. A hazard added or dropped here needs the same change in the header.
        csv += std::to_string(k + 1) + ",011002" + std::to_string(1000 + k) + "," + (HasName(k) ? ShelterName(k) : "") + "," +
               Address(k) + ",1,," + (k % 2 ? "1" : "") + ",1,,1,,,," + std::to_string(lat) + "," + std::to_string(lon) +
               ",\r\n";
    }
    return csv + ",,,,,,,,,,,,,,,\r\n"; // a blank row Excel leaves
}

// GoogleTest makes a new fixture for each test, so each starts with a directory that holds
// shelters.csv alone. The checks of the directory listing rely on that.
class ShelterCsvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string csv = ShelterCsv();
        testing::WriteFileBytes(dir.File("shelters.csv"), Bytes(csv.begin(), csv.end()));
    }

    testing::CTempDir dir;
};

TEST_F(ShelterCsvTest, RefusesMoreThanFitWithTheCountAndWritesNothing)
{
    const testing::CliResult result = RunCli({"convert", "--datum", "tokyo", "shelters.csv"}, dir.Path());
    EXPECT_EQ(result.exitCode, 1);
    // Six names are missing among the first 250 points: 40, 80, 120, 160, 200 and 240. Number 280
    // lies past the limit and is not in that count, while the total of 300 takes in every shelter
    // and leaves out the blank row.
    EXPECT_EQ(Lines(result.err),
              (std::vector<std::string>{
                  "tavrik-cli: shelters.csv: 名前のない地点が 6 個あります。「shelters 40」のように、ファイルの名前と番号を名前にします",
                  "tavrik-cli: shelters.PNT: 地点が合わせて 300 個あります。ポイントデータファイルには 250 個までしか入りません"
                  " (先頭だけを入れるには --first 250)",
                  "tavrik-cli: shelters.csv: 変換できませんでした"}));
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"shelters.csv"}));
}

TEST_F(ShelterCsvTest, FirstKeepsTheFirstPointsEachNamedFromItsNameColumnOrTheFile)
{
    const testing::CliResult result = RunCli({"convert", "--datum", "wgs84", "--first", "250", "shelters.csv"}, dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "shelters.PNT に 250 地点を書き込みました\n");
    const PointList points = WrittenPoints(dir, "shelters.PNT");
    ASSERT_EQ(points.points.size(), 250u);
    for (int k = 0; k < 250; ++k) {
        SCOPED_TRACE(k);
        // The number in a made-up name is the row's own, so index 39 is "shelters 40", not
        // "shelters 1" for the first one without a name.
        EXPECT_EQ(points.points[k].name, HasName(k) ? ShelterName(k) : "shelters " + std::to_string(k + 1));
    }
}

TEST_F(ShelterCsvTest, NameFieldTakesTheNamesFromTheColumnItNames)
{
    const testing::CliResult result =
        RunCli({"convert", "--datum", "wgs84", "--first", "250", "--name-field", "住所", "shelters.csv"}, dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, ""); // every address is there
    const PointList points = WrittenPoints(dir, "shelters.PNT");
    ASSERT_EQ(points.points.size(), 250u);
    for (int k = 0; k < 250; ++k) EXPECT_EQ(points.points[k].name, Address(k)) << k;

    // A column that is not in the header refuses the file; the names do not fall back to the usual
    // column.
    const testing::CliResult missing = RunCli({"convert", "--datum", "wgs84", "--name-field", "名前", "-o", "x.PNT", "shelters.csv"}, dir.Path());
    EXPECT_EQ(missing.exitCode, 1);
    // The message lists the first 12 of the 16 headings and ends with "…".
    EXPECT_EQ(Lines(missing.err).at(0),
              "tavrik-cli: shelters.csv: 1 行目: --name-field の列「名前」がありません (見出し: NO, 共通ID, 施設・場所名, 住所, 洪水, "
              "崖崩れ、土石流及び地滑り, 高潮, 地震, 津波, 大規模な火事, 内水氾濫, 火山現象, …)");
}

// A municipality's list as its site has it: a title above the header, a longitude typed
// without its point, a row begun and left, and the rows a spreadsheet left with "―".
TEST(OpenDataTest, RowsWithoutAPositionAreLeftOutWithOneWarningThatStrictRefuses)
{
    testing::CTempDir dir;
    const std::string csv = "# 桜井市 観光施設一覧\r\n"
                            "番号,観光スポット名称,所在地,緯度,経度\r\n"
                            "1,長谷寺,桜井市初瀬731-1,34.5353,135.9067\r\n"
                            "2,大神神社,桜井市三輪1422,34.5289,1358530\r\n"
                            "3,安倍文殊院,桜井市阿部645,34.5068,135.8366\r\n"
                            "4,,,,\r\n"
                            ",―,―,―,―\r\n";
    testing::WriteFileBytes(dir.File("sights.csv"), Bytes(csv.begin(), csv.end()));
    // Only the first skipped line has its reason given, and the row of "―" is counted apart from
    // the two.
    const std::string warning = "tavrik-cli: sights.csv: 緯度か経度を読めない 2 行を読み飛ばします: 4、6 行目 (4 行目: 経度 1358530 が "
                                "±180 度の範囲外です)。ほかに「―」などの記号だけの行が 1 行あります";
    const testing::CliResult result = RunCli({"convert", "--datum", "wgs84", "sights.csv"}, dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(result.err), std::vector<std::string>{warning});
    EXPECT_EQ(result.out, "sights.PNT に 2 地点を書き込みました\n");
    const PointList points = WrittenPoints(dir, "sights.PNT");
    ASSERT_EQ(points.points.size(), 2u);
    EXPECT_EQ(points.points[1].name, "安倍文殊院");

    // The first run's file has to go, or the listing below could not show that the strict run
    // wrote nothing.
    std::filesystem::remove(dir.File("sights.PNT"));
    const testing::CliResult strict = RunCli({"convert", "--datum", "wgs84", "--strict", "sights.csv"}, dir.Path());
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_EQ(Lines(strict.err).at(0), warning);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"sights.csv"}));
}

// A table whose columns name no point: the warning lists its header and names the option
// that chooses a column.
TEST(OpenDataTest, ATableWithoutANameColumnIsToldHowToNameOne)
{
    testing::CTempDir dir;
    const std::string csv = "NO,所在地,緯度,経度\r\n1,兼六町1,36.5621,136.6626\r\n2,丸の内1,36.5653,136.6594\r\n";
    testing::WriteFileBytes(dir.File("aed.csv"), Bytes(csv.begin(), csv.end()));
    const testing::CliResult result = RunCli({"convert", "--datum", "wgs84", "aed.csv"}, dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Comparing all of standard error shows that the two points share one line.
    EXPECT_EQ(Lines(result.err), std::vector<std::string>{
                                     "tavrik-cli: aed.csv: 見出しに名前の列がないため、地点 2 個に「aed 1」のように、ファイルの名前と"
                                     "番号を名前にします (見出し: NO, 所在地, 緯度, 経度) (名前にする列を選ぶには --name-field)"});
    const testing::CliResult named = RunCli({"convert", "--datum", "wgs84", "--name-field", "所在地", "aed.csv"}, dir.Path());
    ASSERT_EQ(named.exitCode, 0) << named.err;
    EXPECT_EQ(named.err, "");
    EXPECT_EQ(WrittenPoints(dir, "aed.PNT").points.at(1).name, "丸の内1");
}

TEST(OpenDataTest, AMillionRowsAreCountedNotKept)
{
    testing::CTempDir dir;
    std::string csv = "名称,緯度,経度\n";
    // The rows are identical on purpose: equal points are counted one by one, not merged.
    for (int k = 0; k < 1000000; ++k) csv += "a,35,139\n";
    testing::WriteFileBytes(dir.File("many.csv"), Bytes(csv.begin(), csv.end()));
    const testing::CliResult refused = RunCli({"convert", "--datum", "wgs84", "many.csv"}, dir.Path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(Lines(refused.err).at(0), "tavrik-cli: many.PNT: 地点が合わせて 1000000 個あります。ポイントデータファイルには 250 個までしか入りません"
                                        " (先頭だけを入れるには --first 250)");
    const testing::CliResult first = RunCli({"convert", "--datum", "wgs84", "--first", "7", "many.csv"}, dir.Path());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(WrittenPoints(dir, "many.PNT").points.size(), 7u);
}

TEST(OpenDataTest, EncodingOptionReadsWhatTheGuessCannot)
{
    testing::CTempDir dir;
    // UTF-16 LE without a byte-order mark, tab-separated.
    const std::string text = "name\tlat\tlon\r\nTokyo\t35.68\t139.76\r\n";
    // Adding a zero after each byte gives UTF-16 LE only because the text is ASCII: "T" becomes 54
    // 00.
    Bytes utf16;
    for (const char c : text) {
        utf16.push_back(static_cast<std::uint8_t>(c));
        utf16.push_back(0);
    }
    testing::WriteFileBytes(dir.File("plain.tsv"), utf16);
    const testing::CliResult guessed = RunCli({"convert", "--datum", "wgs84", "plain.tsv"}, dir.Path());
    EXPECT_EQ(guessed.exitCode, 1);
    EXPECT_EQ(Lines(guessed.err).at(0),
              "tavrik-cli: plain.tsv: 1 行目: 欄に NUL 文字 (0x00) があります (UTF-16 のファイルなら --encoding utf-16 を指定してください)");
    // The option is given in capitals though the message suggests it in small letters, and without
    // a byte-order mark the text is read as little-endian.
    const testing::CliResult told = RunCli({"convert", "--datum", "wgs84", "--encoding", "UTF-16", "plain.tsv"}, dir.Path());
    ASSERT_EQ(told.exitCode, 0) << told.err;
    EXPECT_EQ(WrittenPoints(dir, "plain.PNT").points.at(0).name, "Tokyo");
}

} // namespace
} // namespace tavrik

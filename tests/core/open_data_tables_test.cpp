// Tables of open data as municipalities publish them, read by the CSV reader: rows a
// spreadsheet left and coordinates typed wrong among the places, a title above the header, the
// name columns of sights, facilities and shelters, and the corners of their encodings. Code page
// 932 and UTF-16 are made by iconv; gpsbabel reads the positions of the shapes it knows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/formats/csv/csv_reader.h"
#include "core/formats/format_table.h"
#include "core/formats/gpx/gpx_reader.h"
#include "core/geo/coordinate_degrees.h"
#include "core/points/name_fields.h"
#include "core/text/utf8.h"
#include "platform/xml/xml_parser.h"
#include "tests/support/command_output.h"
#include "tests/support/iconv_tool.h"
#include "tests/support/read_failures.h"

namespace tavrik {
namespace {

const CFixedTimeZone kJapan(9 * 60);

std::string Joined(const std::vector<std::string>& lines, const std::string& lineEnd)
{
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    return text;
}

std::string Encoded(const std::string& utf8, const char* encoding)
{
    const std::optional<std::string> bytes = testing::Iconv("UTF-8", encoding, utf8);
    EXPECT_TRUE(bytes.has_value()) << "iconv (Debian package libc-bin) could not make " << encoding;
    return bytes.value_or("");
}

std::optional<ReadFailure> Read(const std::string& bytes, PointList& list, PointReadOptions options = {})
{
    options.fileName = "toilets";
    return CCsvReader(kJapan, options).Read(bytes, list);
}

std::vector<std::string> Names(const PointList& list)
{
    std::vector<std::string> names;
    for (const Point& p : list.points) names.push_back(p.name);
    return names;
}

// The points gpsbabel's unicsv reads from a UTF-8 table of its own column names.
PointList GpsbabelPoints(const std::string& table)
{
    testing::CScratchFile file(".csv");
    EXPECT_TRUE(file.Write(table));
    const testing::CommandResult babel =
        testing::RunCommand("gpsbabel -i unicsv -f " + testing::ShellQuote(file.Path()) + " -o gpx -F -");
    EXPECT_EQ(babel.exitCode, 0) << babel.output;
    CXmlParser parser;
    PointList points;
    EXPECT_EQ(CGpxReader(parser, kJapan).Read(babel.output, points), std::nullopt) << babel.output;
    return points;
}

// A few rows of a city's list of public toilets as its open-data site has it, saved by Excel
// (code page 932, CRLF): a longitude typed without its point, a latitude pasted with an
// ellipsis and a comma, a row of only its number, and the rows a spreadsheet left with "―".
const std::vector<std::string> kToiletRows = {
    "NO,名称,名称_カナ,所在地_連結表記,緯度,経度,設置者名,備考",                                  // 1
    "1,兼六園口公衆トイレ,ケンロクエングチ,石川県金沢市兼六町1,36.562128,136.662594,金沢市,",     // 2
    "2,金沢城公園トイレ,カナザワジョウ,石川県金沢市丸の内1,36.565278,136.659444,金沢市,",        // 3
    "3,近江町市場トイレ,オウミチョウ,石川県金沢市上近江町50,36.571667,13665333,金沢市,",          // 4
    "4,ひがし茶屋街トイレ,ヒガシチャヤガイ,石川県金沢市東山1,\"36.57…, \",136.666,金沢市,",       // 5
    "5,主計町トイレ,カズエマチ,石川県金沢市主計町3,36.5681,136.6627,金沢市,2024年改修",          // 6
    "6,,,,,,,",                                                                                // 7
    ",―,―,―,―,―,―,―",                                                                          // 8
    ",―,,,－,ー,,",                                                                            // 9
    ",,,,,,,",                                                                                 // 10
};

TEST(OpenDataTables, RowsWithoutAReadablePositionAreLeftOutWithOneWarningAndLeftoversOnlyCounted)
{
    PointList list;
    ASSERT_EQ(Read(Encoded(Joined(kToiletRows, "\r\n"), "CP932"), list), std::nullopt);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"兼六園口公衆トイレ", "金沢城公園トイレ", "主計町トイレ"}));
    EXPECT_EQ(list.points[2].origin, "6 行目");
    ASSERT_EQ(list.warnings.size(), 1u);
    EXPECT_EQ(list.warnings[0].field, "position");
    EXPECT_EQ(list.warnings[0].message, "緯度か経度を読めない 3 行を読み飛ばします: 4、5、7 行目 (4 行目: 経度 13665333 が "
                                        "±180 度の範囲外です)。ほかに「―」などの記号だけの行が 2 行あります");

    // gpsbabel refuses the whole file for its first bad longitude: the rows it can read are
    // where we read them.
    if (!testing::HasProgram("gpsbabel")) GTEST_FAIL() << "gpsbabel (Debian package gpsbabel) is needed";
    const std::string typed = Joined({"No,Name,Lat,Lon", "1,a,36.562128,136.662594", "2,b,36.565278,136.659444",
                                      "5,c,36.5681,136.6627"},
                                     "\r\n");
    const PointList theirs = GpsbabelPoints(typed);
    ASSERT_EQ(theirs.points.size(), list.points.size());
    for (std::size_t k = 0; k < theirs.points.size(); ++k) {
        EXPECT_EQ(theirs.points[k].latitude, list.points[k].latitude) << k;
        EXPECT_EQ(theirs.points[k].longitude, list.points[k].longitude) << k;
    }
}

// What a row of a table of name, lat and lon is, when it is not a place.
TEST(OpenDataTables, ARowIsAPlaceARowThatCannotBeReadALeftoverOrBlank)
{
    enum class Is { place, unreadable, leftover, blank };
    const struct {
        const char* row;
        Is is;
        const char* why = ""; // of an unreadable row
    } cases[] = {
        {"a,35,139", Is::place},
        {"a,35.5,13674703", Is::unreadable, "経度 13674703 が ±180 度の範囲外です"},
        {"a,\"36.92…, \",139", Is::unreadable, "緯度が 10 進の度でも度分秒でもありません: 36.92…, "},
        {"a,,139", Is::unreadable, "緯度が空です"},
        {"a,35,", Is::unreadable, "経度が空です"},
        {"a,35E,139", Is::unreadable, "緯度が 10 進の度でも度分秒でもありません: 35E"},
        {"a,91,139", Is::unreadable, "緯度 91 が ±90 度の範囲外です"},
        {"12,,", Is::unreadable, "緯度が空です"}, // a number only: a row someone began
        {"a,―,―", Is::unreadable, "緯度が 10 進の度でも度分秒でもありません: ―"},
        {",―,―", Is::leftover},
        {"ー,－,-", Is::leftover},
        {"―――,‐,—", Is::leftover},
        {"\xE3\x80\x80―\xE3\x80\x80,,", Is::leftover}, // ideographic spaces around
        {"―", Is::leftover},                            // fewer fields than the header: still a leftover
        {"―,―,―,―", Is::leftover},
        {", ,\t", Is::blank},
        {"", Is::blank},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        PointList list;
        ASSERT_EQ(Read(std::string("name,lat,lon\n") + c.row + "\nlast,35,139\n", list), std::nullopt);
        ASSERT_EQ(list.points.size(), c.is == Is::place ? 2u : 1u);
        if (c.is != Is::unreadable) {
            EXPECT_TRUE(list.warnings.empty()) << list.warnings.front().message;
            continue;
        }
        ASSERT_EQ(list.warnings.size(), 1u);
        EXPECT_EQ(list.warnings[0].message, std::string("緯度か経度を読めない 1 行を読み飛ばします: 2 行目 (2 行目: ") + c.why + ")");
    }
}

TEST(OpenDataTables, TheWarningNamesTheFirstFiveRowsAndCountsTheOthers)
{
    std::string csv = "name,lat,lon\n";
    for (int k = 0; k < 9; ++k) csv += "x" + std::to_string(k) + (k % 3 == 0 ? ",35,139\n" : ",35,1390\n");
    PointList list;
    ASSERT_EQ(Read(csv, list), std::nullopt);
    EXPECT_EQ(list.points.size(), 3u);
    ASSERT_EQ(list.warnings.size(), 1u);
    EXPECT_EQ(list.warnings[0].message,
              "緯度か経度を読めない 6 行を読み飛ばします: 3、4、6、7、9 行目 ほか (3 行目: 経度 1390 が ±180 度の範囲外です)");
    // What is wrong with the structure of a row still refuses the file.
    EXPECT_EQ(Read("name,lat,lon\na,35\n", list), "2 行目: 欄の数 2 が見出し行の 3 と違います");
}

// A tourism list with its title above the header, as a city's site publishes it.
TEST(OpenDataTables, TheHeaderIsTheFirstOfTheFirstLinesWithLatitudeAndLongitude)
{
    const std::string rows = "番号,観光スポット名称,所在地,緯度,経度\r\n1,長谷寺,桜井市初瀬731-1,34.5353,135.9067\r\n"
                             "2,大神神社,桜井市三輪1422,34.5289,135.8530\r\n";
    std::string eightLines;
    for (int k = 0; k < 8; ++k) eightLines += "注 " + std::to_string(k + 1) + "\r\n";
    const struct {
        const char* what;
        std::string title;
        int headerLine;
    } cases[] = {
        {"a title", "# 桜井市 観光施設一覧\r\n", 2},
        {"a title and a blank line", "桜井市 観光施設一覧\r\n\r\n", 3},
        {"a title in quotes, then a date across cells", "\"桜井市 観光施設一覧 (\"\"令和6年\"\")\"\r\n作成日,2024/4/1,,,\r\n", 3},
        {"a title with more semicolons than the header has commas", "桜井市;観光;施設;一覧;;;\r\n", 2},
        {"nine lines above: the header the tenth", eightLines + "注 9\r\n", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PointList list;
        ASSERT_EQ(Read(Encoded(c.title + rows, "CP932"), list), std::nullopt);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"長谷寺", "大神神社"}));
        EXPECT_EQ(list.points.at(0).origin, std::to_string(c.headerLine + 1) + " 行目");
        EXPECT_TRUE(list.warnings.empty());
        EXPECT_TRUE(LooksLikePointTable(c.title + rows));
        EXPECT_EQ(CsvColumnNames(c.title + rows, TextEncoding::utf8),
                  (std::vector<std::string>{"番号", "観光スポット名称", "所在地", "緯度", "経度"}));
    }
    // Ten lines above it: no header among the first ten, told at the first line.
    PointList list;
    EXPECT_EQ(Read(eightLines + "注 9\r\n注 10\r\n" + rows, list),
              "1 行目: 見出し行に緯度と経度の列がありません (緯度は lat, latitude, 緯度、経度は lon, lng, long, longitude, 経度。"
              "見出し行は初めの 10 行のうち、緯度と経度の列のある行です)");
    EXPECT_FALSE(LooksLikePointTable(eightLines + "注 9\r\n注 10\r\n" + rows));
}

TEST(OpenDataTables, NameColumnsOfOpenDataAndTheirFamily)
{
    const struct {
        const char* header;
        const char* row;
        const char* name; // "" when no column names the point: the file's name
    } cases[] = {
        {"観光スポット名称,緯度,経度", "長谷寺,34.5,135.9", "長谷寺"},
        {"施設名等,緯度,経度", "市民会館,35,139", "市民会館"},
        {"市区町村名,避難所名,緯度,経度", "金沢市,第一小学校,36.5,136.6", "第一小学校"},
        {"都道府県名,市区町村名,公園名称,緯度,経度", "石川県,金沢市,兼六園,36.5,136.6", "兼六園"},
        {"所在地名,種別名,店舗名,停留所名,緯度,経度", "東山,喫茶,茶房,東山停,36.5,136.6", "茶房"},
        {"店舗名,名称,緯度,経度", "茶房,兼六園,36.5,136.6", "兼六園"},   // the list before the family
        {"店舗名,名称,緯度,経度", "茶房,,36.5,136.6", "茶房"},            // the family when the list is empty
        {"管理者名,設置者名,市町村名,地区名,町丁名,担当課名,緯度,経度", "a,b,c,d,e,f,36.5,136.6", ""},
        {"名,緯度,経度", "太郎,36.5,136.6", ""}, // no word of its own before 名
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        PointList list;
        ASSERT_EQ(Read(std::string(c.header) + "\n" + c.row + "\n", list), std::nullopt);
        ASSERT_EQ(list.points.size(), 1u);
        EXPECT_EQ(list.points[0].name, *c.name ? c.name : "toilets 1");
    }
    for (const char* key : {"避難所名", " 公園名称 ", "バス停名", "店舗名"}) EXPECT_TRUE(IsNameFamilyKey(key)) << key;
    for (const char* key : {"名", "名称", "市区町村名", "都道府県名称", "管理者名", "種別名", "名前", "施設名等", "name"})
        EXPECT_FALSE(IsNameFamilyKey(key)) << key;
}

// When no column names the points, the warning says so with the header, which a front end
// follows with the way to name one; the header cells are cut as messages cut names, in that
// warning and in the refusal of a name field the table lacks.
TEST(OpenDataTables, ATableWithoutANameColumnWarnsWithItsHeaderCut)
{
    const std::string longCell(70, 'x');
    const std::string csv = "NO,所在地," + longCell + ",緯度,経度\n1,兼六町1,y,36.5,136.6\n2,丸の内1,y,36.6,136.7\n";
    const std::string listed = "NO, 所在地, " + longCell.substr(0, 60) + "…, 緯度, 経度";
    PointList list;
    ASSERT_EQ(Read(csv, list), std::nullopt);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"toilets 1", "toilets 2"}));
    ASSERT_EQ(list.warnings.size(), 1u);
    EXPECT_EQ(list.warnings[0].kind, FileWarningKind::noNameColumn);
    EXPECT_EQ(list.warnings[0].message, "見出しに名前の列がないため、地点 2 個に「toilets 1」のように、ファイルの名前と番号を名前にします"
                                        " (見出し: " + listed + ")");

    PointReadOptions options;
    options.nameField = "名称";
    const std::optional<ReadFailure> missing = Read(csv, list, options);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->kind, ReadFailureKind::missingNameField);
    EXPECT_EQ(missing->columns, listed);
    // A name column left empty is no missing column: its points are named after the file, as ever.
    ASSERT_EQ(Read("名称,緯度,経度\n,36.5,136.6\n", list), std::nullopt);
    ASSERT_EQ(list.warnings.size(), 1u);
    EXPECT_EQ(list.warnings[0].kind, FileWarningKind::content);
}

// The help's own example of degrees, minutes and seconds, unquoted: its seconds mark is no
// quote. gpsbabel reads the same text without the mark, which it cannot take.
TEST(OpenDataTables, ASecondsMarkAfterADigitIsPartOfAnUnquotedField)
{
    const std::string withMarks = "name,lat,lon\r\n芝公園,35°39'29.1\"N,139°44'43.2\"E\r\n";
    PointList ours;
    ASSERT_EQ(Read(withMarks, ours), std::nullopt);
    ASSERT_EQ(ours.points.size(), 1u);
    if (!testing::HasProgram("gpsbabel")) GTEST_FAIL() << "gpsbabel (Debian package gpsbabel) is needed";
    const PointList theirs = GpsbabelPoints("name,lat,lon\r\nA,35°39'29.1N,139°44'43.2E\r\n");
    ASSERT_EQ(theirs.points.size(), 1u);
    EXPECT_NEAR(ours.points[0].latitude, theirs.points[0].latitude, 1e-5 * kFineCountsPerDegree);
    EXPECT_NEAR(ours.points[0].longitude, theirs.points[0].longitude, 1e-5 * kFineCountsPerDegree);

    PointList list;
    EXPECT_EQ(Read("name,lat,lon\r\n\"芝公園,35,139\r\n", list), "2 行目: 引用符 (\") が閉じられていません");
    EXPECT_EQ(Read("name,lat,lon\r\n芝\"公園,35,139\r\n", list), "2 行目: 引用符 (\") は欄全体を囲むときだけ使えます");
}

// "Unicode テキスト" saved without its byte-order mark, as some programs write it: read when the
// encoding is named, in either byte order (told by the zeros of its ASCII), and a .txt of it is
// a table of points.
TEST(OpenDataTables, Utf16WithoutAByteOrderMarkIsReadWhenNamedInEitherOrder)
{
    const std::string text = "名称\t緯度\t経度\r\n東京駅\t35.681236\t139.767125\r\nTokyo Tower\t35.6586\t139.7454\r\n";
    for (const char* order : {"UTF-16LE", "UTF-16BE"}) {
        SCOPED_TRACE(order);
        const std::string bytes = Encoded(text, order);
        PointReadOptions options;
        options.encoding = TextEncoding::utf16;
        PointList list;
        ASSERT_EQ(Read(bytes, list, options), std::nullopt);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"東京駅", "Tokyo Tower"}));
        EXPECT_DOUBLE_EQ(list.points[0].latitude, 35.681236 * kFineCountsPerDegree);
        EXPECT_EQ(CsvColumnNames(bytes, TextEncoding::utf16), (std::vector<std::string>{"名称", "緯度", "経度"}));
        EXPECT_TRUE(LooksLikeTabSeparatedPoints(bytes));
        EXPECT_EQ(FormatOfExtension(".txt", bytes).row, &FormatRowOf(PointFormat::tsv));
        // Unnamed, the encoding is not guessed: refused, for a front end to say how to name it.
        const std::optional<ReadFailure> guessed = Read(bytes, list);
        ASSERT_TRUE(guessed.has_value());
        EXPECT_NE(guessed->kind, ReadFailureKind::content) << guessed->text;
    }
    EXPECT_FALSE(LooksLikeTabSeparatedPoints(Encoded("Dear diary,\ttoday I went to Tokyo.\r\n", "UTF-16LE")));
}

// A table put together from files of both encodings, each of which would be read as mojibake
// as the other: refused at the first line of the encoding the file does not start in.
TEST(OpenDataTables, ATableMixingUtf8AndCodePage932LinesIsRefusedAtTheFirstOfTheOther)
{
    const std::string header = "名称,緯度,経度\r\n";
    const std::string utf8Row = "兼六園,36.5625,136.6626\r\n";
    const std::string cp932Row = Encoded("金沢城,36.5652,136.6594\r\n", "CP932");
    const struct {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        std::string message;
    } cases[] = {
        {"rows of code page 932 added to a UTF-8 file", header + utf8Row + cp932Row, TextEncoding::automatic,
         "3 行目: コードページ 932 (Shift_JIS) の文字があります。1 行目などの UTF-8 の行と混じったファイルは読めません"},
        {"a UTF-8 row added to a code page 932 file", Encoded(header, "CP932") + cp932Row + utf8Row, TextEncoding::automatic,
         "3 行目: UTF-8 の文字があります。1 行目などのコードページ 932 (Shift_JIS) の行と混じったファイルは読めません"},
        {"the same, code page 932 named", Encoded(header, "CP932") + cp932Row + utf8Row, TextEncoding::cp932,
         "3 行目: UTF-8 の文字があります。1 行目などのコードページ 932 (Shift_JIS) の行と混じったファイルは読めません"},
        {"UTF-8 throughout, code page 932 named", header + utf8Row, TextEncoding::cp932,
         "1 行目: UTF-8 の文字があります。コードページ 932 (Shift_JIS) としては読めません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PointReadOptions options;
        options.encoding = c.encoding;
        PointList list;
        const std::optional<ReadFailure> refusal = Read(c.bytes, list, options);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->text, c.message);
    }
    // ASCII rows beside code page 932 ones are of both: no mixture.
    PointList list;
    ASSERT_EQ(Read(Encoded(header, "CP932") + "Tower,35.6586,139.7454\r\n" + cp932Row, list), std::nullopt);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Tower", "金沢城"}));
}

// A cell of megabytes costs no more than its first few thousand units: its text is cut there,
// after a whole character, with "…".
TEST(OpenDataTables, ACellOfMegabytesIsTakenCutAfterAWholeCharacter)
{
    const struct {
        const char* encoding;
        TextEncoding named;
        const char* unit;       // repeated to make the name
        std::size_t characters; // of the name kept before "…"
    } cases[] = {
        {"UTF-8", TextEncoding::utf8, "東", 1365},       // 4095 of the 4096 bytes
        {"CP932", TextEncoding::cp932, "a東", 2731},     // 1365 units of 3 bytes and an "a"
        {"UTF-16LE", TextEncoding::utf16, "😀a", 2730}, // a surrogate pair left whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        std::string name;
        for (int k = 0; k < 2500; ++k) name += c.unit;
        PointReadOptions options;
        options.encoding = c.named;
        PointList list;
        ASSERT_EQ(Read(Encoded("name,lat,lon\r\n" + name + ",35,139\r\n", c.encoding), list, options), std::nullopt);
        ASSERT_EQ(list.points.size(), 1u);
        std::size_t cut = 0;
        for (std::size_t characters = 0; characters < c.characters; ++characters) {
            char32_t point = 0;
            cut += DecodeUtf8At(name, cut, point);
        }
        EXPECT_EQ(list.points[0].name, name.substr(0, cut) + "…");
    }
}

} // namespace
} // namespace tavrik

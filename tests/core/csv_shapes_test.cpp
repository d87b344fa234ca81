// Tables of points as people have them (Japanese Excel's CSV and "Unicode テキスト", open
// data, semicolons, degrees-minutes-seconds): each gives the records of the plain UTF-8 CSV of
// the same places. The encodings are made by iconv, gpsbabel reads the shapes it knows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/formats/csv/csv_reader.h"
#include "core/formats/format_table.h"
#include "core/formats/gpx/gpx_reader.h"
#include "core/geo/coordinate_degrees.h"
#include "platform/xml/xml_parser.h"
#include "tests/support/command_output.h"
#include "tests/support/read_failures.h"

namespace tavrik {
namespace {

const CFixedTimeZone kJapan(9 * 60);

struct Place {
    const char* name;
    double lat;
    double lon;
};

// A comma and quotes in names, as Excel quotes them; one in the south-west of the globe.
const Place kPlaces[] = {
    {"東京駅", 35.681236, 139.767125},
    {"大阪城", 34.687315, 135.526201},
    {"札幌, 時計台", 43.062562, 141.35365},
    {"カフェ \"月\"", 26.212401, 127.680932},
    {"ｶﾞｽﾄ 髙島屋", -33.856784, -0.127625},
};

std::string Plain()
{
    std::string csv = "name,lat,lon\n";
    for (const Place& p : kPlaces) {
        std::string name = p.name;
        if (name.find_first_of(",\"") != std::string::npos) {
            std::string quoted = "\"";
            for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            name = quoted + "\"";
        }
        char line[160];
        std::snprintf(line, sizeof line, "%s,%.6f,%.6f\n", name.c_str(), p.lat, p.lon);
        csv += line;
    }
    return csv;
}

// The bytes of UTF-8 text in another encoding, as iconv writes them.
std::string Iconv(const std::string& utf8, const std::string& to)
{
    testing::CScratchFile file(".txt");
    EXPECT_TRUE(file.Write(utf8));
    const testing::CommandResult r = testing::RunCommand("iconv -f UTF-8 -t " + to + " " + testing::ShellQuote(file.Path()));
    EXPECT_EQ(r.exitCode, 0) << to;
    return r.output;
}

// Degrees as the DMS text of `pattern` (printf: hemisphere word or letter, degrees, minutes, seconds).
std::string Dms(double degrees, const char* pattern, const char* positive, const char* negative)
{
    const double a = std::fabs(degrees);
    const int d = static_cast<int>(a);
    const int m = static_cast<int>((a - d) * 60);
    const double s = (a - d - m / 60.0) * 3600;
    char text[80];
    std::snprintf(text, sizeof text, pattern, degrees < 0 ? negative : positive, d, m, s);
    return text;
}

std::string ExcelField(const std::string& text, char separator)
{
    if (text.find(separator) == std::string::npos && text.find('"') == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// A table of the places with the columns in the order given, as a program writes it: `row`
// gives the cells of a place, "" for a column the place leaves empty.
template <typename Row>
std::string Table(const std::string& header, char separator, const std::string& lineEnd, Row row)
{
    std::string text = header + lineEnd;
    for (const Place& p : kPlaces) {
        const std::vector<std::string> cells = row(p);
        for (std::size_t k = 0; k < cells.size(); ++k)
            text += (k ? std::string(1, separator) : std::string()) + ExcelField(cells[k], separator);
        text += lineEnd;
    }
    return text;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

PointList ReadTable(const std::string& bytes, PointReadOptions options = {})
{
    PointList list;
    const auto problem = CCsvReader(kJapan, options).Read(bytes, list);
    EXPECT_EQ(problem, std::nullopt);
    return list;
}

struct Shape {
    const char* what;
    std::string bytes;
    double tolerance; // degrees: 0 for decimal degrees, which must read back exactly
};

TEST(CsvShapes, EachGivesTheRecordsOfThePlainCsv)
{
    if (!testing::HasProgram("iconv")) GTEST_FAIL() << "iconv (Debian package libc-bin) is needed";
    const PointList plain = ReadTable(Plain());
    ASSERT_EQ(plain.points.size(), std::size(kPlaces));

    const auto excel = [](const Place& p) {
        return std::vector<std::string>{"1", p.name, "東京都", Number(p.lat), Number(p.lon), ""};
    };
    const std::string excelHeader = "番号,名称,住所,緯度,経度,備考";
    std::string excelCsv = Table(excelHeader, ',', "\r\n", excel) + ",,,,,\r\n,,,,,\r\n";
    std::string unicodeText = Table("番号\t名称\t住所\t緯度\t経度\t備考", '\t', "\r\n", excel) + "\t\t\t\t\t\r\n";
    const Shape shapes[] = {
        // "CSV (コンマ区切り)" of Japanese Excel: code page 932, CRLF, blank rows at the end.
        {"Excel CSV in code page 932", Iconv(excelCsv, "CP932"), 0},
        // "Unicode テキスト": UTF-16 LE with its byte-order mark, tab-separated.
        {"Excel Unicode text", "\xFF\xFE" + Iconv(unicodeText, "UTF-16LE"), 0},
        {"UTF-16 BE", "\xFE\xFF" + Iconv(unicodeText, "UTF-16BE"), 0},
        {"UTF-8 with a byte-order mark, Excel's \"CSV UTF-8\"", "\xEF\xBB\xBF" + excelCsv, 0},
        {"semicolons, English names in other letter cases",
         Table("Name;Latitude;Longitude", ';', "\n", [](const Place& p) {
             return std::vector<std::string>{p.name, Number(p.lat), Number(p.lon)};
         }),
         0},
        {"open data columns in another order, blanks around them, blank lines between",
         Table(" 経度 ,地点名,\t緯度", ',', "\n\n", [](const Place& p) {
             return std::vector<std::string>{Number(p.lon), p.name, Number(p.lat)};
         }),
         0},
        {"lng and title, CR alone ending lines (Excel for the old Mac)",
         Table("title,LAT,lng", ',', "\r", [](const Place& p) {
             return std::vector<std::string>{p.name, Number(p.lat), Number(p.lon)};
         }),
         0},
        {"degrees, minutes and seconds in Japanese",
         Table("名前,緯度,経度", ',', "\r\n", [](const Place& p) {
             return std::vector<std::string>{p.name, Dms(p.lat, "%s%d度%d分%.4f秒", "北緯", "南緯"),
                                             Dms(p.lon, "%s%d度%d分%.4f秒", "東経", "西経")};
         }),
         2e-8},
        {"degrees, minutes and seconds with marks",
         Table("name\tlatitude\tlongitude", '\t', "\n", [](const Place& p) {
             return std::vector<std::string>{p.name, Dms(p.lat, "%s%d°%d'%.4f\"", "N", "S"),
                                             Dms(p.lon, "%s%d°%d'%.4f\"", "E", "W")};
         }),
         2e-8},
        // More semicolons in the quoted name of a column than commas between the columns.
        {"a column named with semicolons in quotes",
         Table("名称,緯度,経度,\"種別 (公園;広場;駅;寺;神社)\"", ',', "\r\n", [](const Place& p) {
             return std::vector<std::string>{p.name, Number(p.lat), Number(p.lon), "駅"};
         }),
         0},
        {"colons, the hemisphere after",
         Table("name,lat,long", ',', "\n", [](const Place& p) {
             return std::vector<std::string>{p.name, Dms(p.lat, "%2$d:%3$d:%4$.4f %1$s", "N", "S"),
                                             Dms(p.lon, "%2$d:%3$d:%4$.4f %1$s", "E", "W")};
         }),
         2e-8},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const PointList list = ReadTable(shape.bytes);
        ASSERT_EQ(list.points.size(), plain.points.size());
        EXPECT_TRUE(list.warnings.empty());
        for (std::size_t k = 0; k < list.points.size(); ++k) {
            SCOPED_TRACE(kPlaces[k].name);
            EXPECT_EQ(list.points[k].name, plain.points[k].name);
            EXPECT_NEAR(list.points[k].latitude, plain.points[k].latitude, shape.tolerance * kFineCountsPerDegree);
            EXPECT_NEAR(list.points[k].longitude, plain.points[k].longitude, shape.tolerance * kFineCountsPerDegree);
        }
    }
}

TEST(CsvShapes, TheSeparatorIsTheOneTheHeaderHasMostOfOutsideQuotes)
{
    const struct {
        const char* what;
        const char* text;
        char separator;
    } cases[] = {
        {"commas", "name,lat,lon\n", ','},
        {"tabs, a comma in a name", "name\tlat\tlon\na,b\t1\t2\n", '\t'},
        {"semicolons", "Name;Latitude;Longitude\r\n", ';'},
        {"none: the comma", "name\n", ','},
        {"separators inside quotes count for nothing", "name,\"a;b;c;d\",lat\n", ','},
        {"a quoted field over lines", "\"a\n;;;;\"\tlat\tlon\n", '\t'},
        {"a tie: the comma first", "a;b,c\n", ','},
        {"lines of separators and blanks passed over", ",,,\n ; \nname\tlat\tlon\n", '\t'},
        {"empty", "", ','},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindSeparator(c.text), c.separator);
    }
}

// What the encoding guess must never do: read code page 932 as something else. --encoding
// reads what no guess can (UTF-16 without its mark), and refuses bytes not of the encoding.
TEST(CsvShapes, TheEncodingOptionOverridesTheGuessAndRefusesWhatIsNotOfIt)
{
    const std::string utf8 = "name,lat,lon\r\n東京駅,35.681236,139.767125\r\n";
    const std::string cp932 = Iconv(utf8, "CP932");
    const std::string utf16 = Iconv(utf8, "UTF-16LE");
    PointReadOptions options;
    options.encoding = TextEncoding::utf16;
    EXPECT_EQ(ReadTable(utf16, options).points.at(0).name, "東京駅");
    options.encoding = TextEncoding::cp932;
    EXPECT_EQ(ReadTable(cp932, options).points.at(0).name, "東京駅");
    EXPECT_EQ(ReadTable(cp932).points.at(0).name, "東京駅");

    const struct {
        TextEncoding encoding;
        std::string bytes;
        ReadFailure message;
    } refusals[] = {
        {TextEncoding::utf8, cp932, "2 行目: UTF-8 として読めないバイト \\x93 があります"},
        {TextEncoding::cp932, "name,lat,lon\n\n\xFD,1,2\n", "3 行目: コードページ 932 (Shift_JIS) として読めないバイト \\xFD があります"},
        {TextEncoding::utf16, std::string("\xFF\xFE" "a\0b", 5), "UTF-16 のバイト数が奇数です (5 バイト)"},
        {TextEncoding::utf16, std::string("n\0\n\0\0\xDC", 6), "2 行目: UTF-16 として読めない単位 (対のないサロゲート) があります"},
        // UTF-16 without its mark: Japanese is neither UTF-8 nor code page 932, ASCII is UTF-8 with NULs.
        {TextEncoding::automatic, utf16,
         testing::FailureOf(ReadFailureKind::unknownEncoding,
                            "文字コードが UTF-8 でもコードページ 932 (Shift_JIS) でもありません: UTF-8 としては 3 行目のバイト \\xAC、"
                            "コードページ 932 としては 3 行目のバイト \\x99 が読めません",
                            3)},
        {TextEncoding::automatic, Iconv("name,lat,lon\r\n", "UTF-16LE"),
         testing::FailureOf(ReadFailureKind::nulInField, "1 行目: 欄に NUL 文字 (0x00) があります", 1)},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message.text);
        PointList list;
        options.encoding = r.encoding;
        EXPECT_EQ(CCsvReader(kJapan, options).Read(r.bytes, list), r.message);
    }
}

// gpsbabel's unicsv reads the UTF-8 shapes it knows (comma, tab, semicolon): the same points.
TEST(CsvShapes, GpsbabelReadsTheSamePointsFromTheShapesItKnows)
{
    if (!testing::HasProgram("gpsbabel")) GTEST_FAIL() << "gpsbabel (Debian package gpsbabel) is needed";
    const auto row = [](const Place& p) { return std::vector<std::string>{Number(p.lon), p.name, Number(p.lat)}; };
    for (const char separator : {',', '\t', ';'}) {
        SCOPED_TRACE(separator);
        const std::string s(1, separator);
        const std::string table = Table("Longitude" + s + "Name" + s + "Latitude", separator, "\r\n", row);
        testing::CScratchFile file(".csv");
        ASSERT_TRUE(file.Write(table));
        const testing::CommandResult babel =
            testing::RunCommand("gpsbabel -i unicsv -f " + testing::ShellQuote(file.Path()) + " -o gpx -F -");
        ASSERT_EQ(babel.exitCode, 0) << babel.output;
        CXmlParser parser;
        PointList theirs;
        ASSERT_EQ(CGpxReader(parser, kJapan).Read(babel.output, theirs), std::nullopt) << babel.output;
        const PointList ours = ReadTable(table);
        ASSERT_EQ(ours.points.size(), std::size(kPlaces));
        ASSERT_EQ(theirs.points.size(), ours.points.size()) << babel.output;
        for (std::size_t k = 0; k < ours.points.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(theirs.points[k].name, ours.points[k].name);
            EXPECT_EQ(theirs.points[k].latitude, ours.points[k].latitude);
            EXPECT_EQ(theirs.points[k].longitude, ours.points[k].longitude);
        }
    }
}

TEST(CsvShapes, ATxtIsATableOfPointsOnlyWithATabSeparatedHeaderOfCoordinates)
{
    const std::string unicodeText = "\xFF\xFE" + Iconv("名称\t緯度\t経度\r\n東京駅\t35.68\t139.76\r\n", "UTF-16LE");
    EXPECT_TRUE(LooksLikeTabSeparatedPoints(unicodeText));
    EXPECT_TRUE(LooksLikeTabSeparatedPoints(Iconv("\r\n名称\t住所\tLatitude\tLongitude\r\n", "CP932")));
    EXPECT_FALSE(LooksLikeTabSeparatedPoints("name,lat,lon\n"));
    EXPECT_FALSE(LooksLikeTabSeparatedPoints("Dear diary,\ttoday I went to Tokyo.\n"));
    EXPECT_FALSE(LooksLikeTabSeparatedPoints(""));
    // The table of formats asks it for .txt only; .tsv is a table whatever it holds.
    EXPECT_EQ(FormatOfExtension(".TXT", unicodeText).row, &FormatRowOf(PointFormat::tsv));
    EXPECT_EQ(FormatOfExtension(".txt", "a diary").row, nullptr);
    EXPECT_EQ(FormatOfExtension(".txt").row, nullptr);
    EXPECT_EQ(FormatOfExtension(".tsv").row, &FormatRowOf(PointFormat::tsv));
}

} // namespace
} // namespace tavrik

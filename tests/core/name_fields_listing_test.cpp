// The fields a file's names can be taken from, and a map file told by its content alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/conversion/name_fields_of.h"
#include "core/formats/format_table.h"
#include "core/formats/pnt/point_data_check.h"
#include "core/formats/pnt/point_data_file.h"

namespace tavrik::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Fields = std::vector<std::string>;

// A UTF-16 LE text with its byte-order mark, from ASCII and BMP characters.
std::string Utf16Le(const std::u16string& text)
{
    // U+FEFF written low byte first, which is how a reader tells this byte order from the other;
    // the units after it must keep the same order.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        // The low byte goes first: 東 (U+6771) becomes 71 67 and a tab becomes 09 00. These zero
        // bytes are why the text is gathered in a std::string and not handed on as a C string.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

struct FieldsCase {
    const char* what;
    PointFormat format;
    std::string bytes;
    // Empty both for a format that offers no choice of fields and for content that cannot be read;
    // the test does not tell the two apart.
    Fields fields;
};

class NameFieldsOfTest : public ::testing::TestWithParam<FieldsCase> {};

// Whole lists are compared, so order and repetition count. In the GeoJSON collection the first
// feature gives name, location.name, location.address.city and n; the second adds only kind and
// empty, since name is already listed.
TEST_P(NameFieldsOfTest, ListsTheFieldsInFileOrderEachOnce)
{
    const FieldsCase& c = GetParam();
    // The third argument is value-initialised for every case, so the UTF-8, code page 932 and
    // UTF-16 tables are all read under the same settings.
    EXPECT_EQ(NameFieldsOf(c.format, c.bytes, {}), c.fields) << c.what;
}

// Some cases turn on one detail. The line ";;" has no text in its cells and is passed over as
// blank, so the header is the line after it. Bytes that fit no encoding empty the list even when
// they stand below a plain ASCII header. A property that is null still counts as a field, while an
// array does not. Members may come in any order: one Overpass node has its type after its tags.
INSTANTIATE_TEST_SUITE_P(
    Files, NameFieldsOfTest,
    ::testing::Values(
        FieldsCase{"shelter table", PointFormat::csv,
                   "\xEF\xBB\xBFNO,共通ID,施設・場所名,住所,洪水,津波,緯度,経度\r\n1,0001,市民会館,本町1-1,1,,35.1,139.1\r\n",
                   {"NO", "共通ID", "施設・場所名", "住所", "洪水", "津波", "緯度", "経度"}},
        FieldsCase{"blanks around, an empty and a repeated column; blank lines before the header", PointFormat::csv,
                   "\r\n;;\r\n  name ;lat;lon;;name\n", {"name", "lat", "lon"}},
        FieldsCase{"quoted header cells keep their separators", PointFormat::csv, "\"a,b\",lat,lon\n", {"a,b", "lat", "lon"}},
        FieldsCase{"code page 932 (名称)", PointFormat::csv, "\x96\xBC\x8F\xCC,lat,lon\r\n\x93\x8C\x8B\x9E,35,139\r\n",
                   {"名称", "lat", "lon"}},
        FieldsCase{"UTF-16 tab-separated", PointFormat::tsv, Utf16Le(u"地点名\t緯度\t経度\r\n東京\t35\t139\r\n"),
                   {"地点名", "緯度", "経度"}},
        FieldsCase{"bytes of no encoding", PointFormat::csv, "name,lat,lon\n\xFF\xFF\xFF\n", {}},
        FieldsCase{"GeoJSON: nested objects as a.b, arrays, geometry and the collection's own members passed over",
                   PointFormat::geojson,
                   R"({"type":"FeatureCollection","properties":{"dataset":"x"},"features":[)"
                   R"({"type":"Feature","geometry":{"type":"Point","coordinates":[139,35]},)"
                   R"("properties":{"name":"A","location":{"name":"L","address":{"city":"C"}},"tags":["t"],"n":1}},)"
                   R"({"type":"Feature","geometry":null,"properties":{"kind":"k","name":"B","empty":null}}]})",
                   {"name", "location.name", "location.address.city", "n", "kind", "empty"}},
        FieldsCase{"GeoJSON: a single feature", PointFormat::geojson,
                   R"({"properties":{"施設・場所名":"S","住所":{"都道府県":"P"}},"type":"Feature","geometry":null})", {"施設・場所名", "住所.都道府県"}},
        FieldsCase{"not JSON", PointFormat::geojson, R"({"type":"Feature","properties":{"name":)", {}},
        FieldsCase{"Overpass JSON: the tags of nodes, not of ways", PointFormat::overpass,
                   R"({"version":0.6,"elements":[{"type":"way","id":1,"tags":{"highway":"primary"}},)"
                   R"({"type":"node","id":2,"lat":35,"lon":139,"tags":{"name":"A","name:ja":"A"}},)"
                   R"({"tags":{"amenity":"cafe","name":"B"},"lat":35,"lon":139,"id":3,"type":"node"}]})",
                   {"name", "name:ja", "amenity"}},
        FieldsCase{"GPX names by its elements", PointFormat::gpx, "<gpx><wpt lat=\"35\" lon=\"139\"><name>A</name></wpt></gpx>",
                   {}}));

struct ContentCase {
    const char* what;
    std::string bytes;
    // Null when the content is no map format. Otherwise the address of the table's own row: the
    // test compares pointers, so an equal copy of the row would fail.
    const FormatRow* row;
};

class FormatOfMapContentTest : public ::testing::TestWithParam<ContentCase> {};

TEST_P(FormatOfMapContentTest, TellsTheMapFormatByTheContent)
{
    const ContentCase& c = GetParam();
    EXPECT_EQ(FormatOfMapContent(c.bytes).row, c.row) << c.what;
}

// The root element decides for XML, so a gpx element inside svg does not count. For JSON the
// member name alone is not enough: "elements" holding an object is refused, while an empty array
// is taken.
INSTANTIATE_TEST_SUITE_P(
    Files, FormatOfMapContentTest,
    ::testing::Values(
        ContentCase{"GPX after a declaration, a comment and a document type",
                    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- saved -->\n<!DOCTYPE gpx>\n<gpx version=\"1.1\"><wpt/></gpx>",
                    &FormatRowOf(PointFormat::gpx)},
        ContentCase{"KML with a prefix", "<k:kml xmlns:k=\"http://www.opengis.net/kml/2.2\"/>", &FormatRowOf(PointFormat::kml)},
        ContentCase{"another XML document", "<?xml version=\"1.0\"?><svg><gpx/></svg>", nullptr},
        ContentCase{"GeoJSON", R"( {"type":"FeatureCollection","features":[]})", &FormatRowOf(PointFormat::geojson)},
        ContentCase{"Overpass JSON", "{\n  \"version\": 0.6,\n  \"elements\": [\n\n  ]\n}\n", &FormatRowOf(PointFormat::overpass)},
        ContentCase{"JSON of something else", R"({"data":{"elements":{}}})", nullptr},
        ContentCase{"a table of 緯度 and 経度", "施設・場所名,住所,緯度,経度\r\nA,B,35,139\r\n", &FormatRowOf(PointFormat::csv)},
        ContentCase{"a table without a position", "name,address\r\nA,B\r\n", nullptr},
        ContentCase{"text", "lat lon\n", nullptr},
        ContentCase{"an open comment", "<!-- <gpx>", nullptr}));

TEST(PointDataShape, NeedsTheSizeAndTheHeaderWithItsZeroByte)
{
    // All zeros at first, so that once the header is laid over the start, the byte after it is
    // already the zero the check wants.
    std::string image(kPntFileSize, '\0');
    // Replaces as many bytes as it puts in, which keeps the size at kPntFileSize.
    image.replace(0, kPntHeaderText.size(), kPntHeaderText);
    EXPECT_TRUE(LooksLikePointData(image));
    EXPECT_FALSE(LooksLikePointData(image.substr(0, kPntFileSize - 1)));
    // Adding the character '\0' makes the image one byte longer; adding the literal "\0" would add
    // nothing. The size must match exactly, not just be large enough.
    EXPECT_FALSE(LooksLikePointData(image + '\0'));
    std::string longerText = image;
    // Overwrites the zero after the header: the size and the header text still match, so only the
    // check of that byte can refuse it.
    longerText[kPntHeaderText.size()] = 'X';
    EXPECT_FALSE(LooksLikePointData(longerText));
    std::string otherHeader = image;
    // Works only while kPntHeaderText does not itself begin with 'd'.
    otherHeader[0] = 'd';
    EXPECT_FALSE(LooksLikePointData(otherHeader));
}

} // namespace
} // namespace tavrik::testing

// The Overpass JSON reader: an export of OpenStreetMap data as overpass-turbo saves it, the
// names its nodes take, what is counted and not written, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/formats/osm/overpass_reader.h"
#include "core/geo/coordinate_degrees.h"
#include "tests/support/read_failures.h"

namespace tavrik {
namespace {

// overpass-turbo's "raw data" export of [out:json]; node(around:...); way(...); out body;
// as it writes it: stations in Tokyo and Seoul, a node of a way without tags, the way, a
// relation.
constexpr const char* kExport = R"({
  "version": 0.6,
  "generator": "Overpass API 0.7.62.1 084b4234",
  "osm3s": {
    "timestamp_osm_base": "2024-05-01T10:20:30Z",
    "copyright": "The data included in this document is from www.openstreetmap.org. The data is made available under ODbL."
  },
  "elements": [

{
  "type": "node",
  "id": 1926297834,
  "lat": 35.6812362,
  "lon": 139.7671248,
  "tags": {
    "name": "東京駅",
    "name:en": "Tokyo Station",
    "name:ja": "東京駅",
    "railway": "station"
  }
},
{
  "type": "node",
  "id": 2389273741,
  "lat": 37.5546788,
  "lon": 126.9706069,
  "tags": {
    "name": "서울역",
    "name:ja": "ソウル駅",
    "railway": "station"
  }
},
{
  "type": "node",
  "id": 311123,
  "lat": 35.6800000,
  "lon": 139.7600000
},
{
  "type": "way",
  "id": 23950375,
  "nodes": [
    311123,
    1926297834
  ],
  "tags": {
    "highway": "primary",
    "name": "内堀通り"
  }
},
{
  "type": "relation",
  "id": 1543125,
  "members": [
    {
      "type": "way",
      "ref": 23950375,
      "role": "outer"
    }
  ],
  "tags": {
    "type": "multipolygon"
  }
}

  ]
}
)";

// Points hold their coordinates in fine counts, so dividing by kFineCountsPerDegree brings them
// back to the degrees the JSON gives.
double Degrees(double fine) { return fine / kFineCountsPerDegree; }

// Only the message texts are compared. Because the tests compare whole vectors, an extra, missing
// or reordered warning fails them too.
std::vector<std::string> Warnings(const PointList& list)
{
    std::vector<std::string> texts;
    for (const PointFileProblem& w : list.warnings) texts.push_back(w.message);
    return texts;
}

TEST(OverpassReader, ReadsTheNamedNodesOfAnExportAndCountsTheRest)
{
    PointList list;
    ASSERT_EQ(COverpassReader().Read(kExport, list), std::nullopt);
    EXPECT_EQ(list.source, PointFormat::overpass);
    EXPECT_EQ(list.datum, Datum::wgs84);
    // Of the three nodes in kExport, 311123 has no tags and so gives no point. The assertion ends
    // the test here if the count is wrong, before points[0] and points[1] are indexed.
    ASSERT_EQ(list.points.size(), 2u);
    EXPECT_EQ(list.points[0].name, "東京駅");
    EXPECT_EQ(list.points[0].origin, "node 1926297834");
    // The value has been scaled to fine counts and back, so the comparison allows the few
    // last-place units of rounding that EXPECT_DOUBLE_EQ permits.
    EXPECT_DOUBLE_EQ(Degrees(list.points[0].latitude), 35.6812362);
    EXPECT_DOUBLE_EQ(Degrees(list.points[0].longitude), 139.7671248);
    EXPECT_EQ(list.points[1].name, "ソウル駅"); // name:ja before the name in Hangul
    EXPECT_EQ(list.points[1].origin, "node 2389273741");
    // One warning sums up all three kinds. The way is counted although it has a name (内堀通り), since
    // only nodes become points. The two adjacent literals join into one string, so the expected
    // vector has a single element.
    EXPECT_EQ(Warnings(list), (std::vector<std::string>{"名前のないノード 1 個、ウェイ 1 本、リレーション 1 個は地点ではないため書き込みません "
                                                        "(地点にするのは名前のあるノードです)"}));
}

TEST(OverpassReader, NamesANodeByNameJaThenName)
{
    const struct {
        const char* tags;
        const char* name; // empty: no point
    } cases[] = {
        {R"({"name": "Paris", "name:ja": "パリ"})", "パリ"},
        {R"({"name:ja": "パリ", "name": "Paris"})", "パリ"},
        {R"({"name": "Paris", "name:ja": ""})", "Paris"},
        {R"({"name": "Paris"})", "Paris"},
        {R"({"name": "\u6771\u4eac"})", "東京"},
        {R"({"name:en": "Paris", "amenity": "cafe"})", ""},
        {R"({"name": ""})", ""},
        {R"({"name": 12})", ""},
        {R"({})", ""},
        {R"([])", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags);
        PointList list;
        // The tags are spliced in as raw JSON, not as a quoted string, so a case can give an
        // object or an array. The tail closes the node, the elements array and the document.
        const std::string json = std::string(R"({"elements":[{"type":"node","id":7,"lat":48.85,"lon":2.35,"tags":)") + c.tags + "}]}";
        ASSERT_EQ(COverpassReader().Read(json, list), std::nullopt);
        if (*c.name == '\0') {
            EXPECT_TRUE(list.points.empty());
            EXPECT_EQ(Warnings(list), (std::vector<std::string>{"名前のないノード 1 個は地点ではないため書き込みません (地点にするのは名前のあるノードです)"}));
        } else {
            ASSERT_EQ(list.points.size(), 1u);
            EXPECT_EQ(list.points[0].name, c.name);
        }
    }
}

TEST(OverpassReader, TakesTheTagNameFieldNamesAndRefusesOneNoNodeHas)
{
    PointReadOptions options;
    // The chosen tag replaces the usual name:ja and name, with no falling back to them. Seoul has
    // both but no name:en, so it joins node 311123 in the count of 2.
    options.nameField = "name:en";
    PointList list;
    ASSERT_EQ(COverpassReader(options).Read(kExport, list), std::nullopt);
    ASSERT_EQ(list.points.size(), 1u);
    EXPECT_EQ(list.points[0].name, "Tokyo Station");
    EXPECT_EQ(Warnings(list), (std::vector<std::string>{"「name:en」のないノード 2 個、ウェイ 1 本、リレーション 1 個は地点ではないため書き込みません "
                                                        "(地点にするのは「name:en」のあるノードです)"}));

    options.nameField = "highway"; // a tag of the way only
    // A field that no node has is a failure, unlike nodes without a name under the default choice,
    // which give an empty list and a warning.
    const std::optional<ReadFailure> missing = COverpassReader(options).Read(kExport, list);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind, ReadFailureKind::missingNameField);
    EXPECT_EQ(missing->place, NameFieldPlace::tag);
    EXPECT_EQ(missing->field, "highway");
    // The tags of the nodes are listed once each, though name, name:ja and railway occur on two of
    // them. The way's highway is left out, as it could not name a point.
    EXPECT_EQ(missing->columns, "name, name:en, name:ja, railway");
    EXPECT_EQ(missing->text, "名前にする「highway」がどのノードのタグにもありません (タグ: name, name:en, name:ja, railway)");
}

// The nodes kept are those the keeper keeps, asked with their position; the others counted.
TEST(OverpassReader, KeepsTheNodesTheKeeperKeeps)
{
    std::string json = R"({"elements":[)";
    // Each k serves as id, as the decimal of the latitude (35.0 to 35.9) and in the name. Keep k
    // to one digit: 10 would give 35.10, the same latitude as node 1.
    for (int k = 0; k < 10; ++k)
        json += std::string(k ? "," : "") + R"({"type":"node","id":)" + std::to_string(k) + R"(,"lat":35.)" + std::to_string(k) +
                R"(,"lon":139.5,"tags":{"name":"n)" + std::to_string(k) + R"("}})";
    json += "]}";
    PointReadOptions options;
    options.keeping.limit = 3;
    options.keeping.device = Datum::tokyo;
    PointList list;
    ASSERT_EQ(COverpassReader(options).Read(json, list), std::nullopt);
    ASSERT_EQ(list.points.size(), 3u);
    // The third point being n2 fits keeping the first three in file order; the other 10 - 3 = 7
    // are counted below.
    EXPECT_EQ(list.points[2].name, "n2");
    EXPECT_EQ(list.unkeptPoints, 7u);
}

// A server that stopped a query (a time-out, too much memory) says so in a remark and gives
// what it had: the file reads, with the remark told.
TEST(OverpassReader, TellsTheRemarkOfAQueryCutShort)
{
    PointList list;
    // Inside the raw string, \" is a JSON escape, while in the expected text below it is a C++
    // one. The match therefore shows that the remark is decoded before it is told. An empty
    // elements array is no failure.
    ASSERT_EQ(COverpassReader().Read(R"({"version":0.6,"generator":"Overpass API","osm3s":{},"elements":[],)"
                                     R"("remark":"runtime error: Query timed out in \"query\" at line 3 after 26 seconds."})",
                                     list),
              std::nullopt);
    EXPECT_TRUE(list.points.empty());
    EXPECT_EQ(Warnings(list), (std::vector<std::string>{"Overpass API の注記があります (問い合わせが途中で終わったのかもしれません): "
                                                        "runtime error: Query timed out in \"query\" at line 3 after 26 seconds."}));
}

TEST(OverpassReader, RefusesWhatIsNoOverpassJsonNamingTheElement)
{
    const struct {
        std::string json;
        std::string message;
    } cases[] = {
        {"[]", "Overpass JSON ではありません: 最上位が JSON のオブジェクトではありません"},
        {R"({"version":0.6})", "Overpass JSON ではありません: 最上位のオブジェクトに elements の配列がありません"},
        {R"({"elements":{}})", "Overpass JSON ではありません: elements が配列ではありません"},
        {R"({"elements":[1]})", "elements[0] がオブジェクトではありません: 1"},
        {R"({"elements":[{"type":"node","id":5,"lat":"35.6","lon":139,"tags":{"name":"a"}}]})",
         "node 5: 緯度が数値ではありません: \"35.6\""},
        {R"({"elements":[{"type":"node","lat":95,"lon":139,"tags":{"name":"a"}}]})", "elements[0]: 緯度 95 が ±90 度の範囲外です"},
        {R"({"elements":[{"type":"node","id":5,"lat":35,"lat":36,"lon":139,"tags":{"name":"a"}}]})", "node 5 に同じ項目が 2 つあります"},
        {"{\"elements\":[\n{\"type\":\"node\",\"id\":5,\"lat\":35,\"lon\":139,\"tags\":{\"name\":\"a\"}},\n{\"type\":\"way\"]}",
         "3 行目: JSON として読めません (JSON の書き方に誤りがあります: ]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        PointList list;
        // An empty optional equals no message, so a case that reads without failure fails here as
        // well.
        EXPECT_EQ(COverpassReader().Read(c.json, list), c.message);
    }
}

TEST(LooksLikeOverpassJson, TellsOverpassJsonFromOtherJson)
{
    const struct {
        const char* text;
        bool overpass;
    } cases[] = {
        {kExport, true},
        {"\xEF\xBB\xBF{\"elements\" : [ ]}", true},
        {R"({"version":0.6,"elements":{}})", false},
        {R"({"type":"FeatureCollection","features":[]})", false},
        {R"([{"elements":[]}])", false},
        {R"({"data":{"elements":[]}})", false}, // the elements of a member are not the document's
        {"", false},
    };
    // What decides is an elements array directly in a top-level object. A byte order mark before
    // it and spaces around the colon do not matter, but an object as elements, or an array around
    // the document, gives false.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LooksLikeOverpassJson(c.text), c.overpass);
    }
}

} // namespace
} // namespace tavrik

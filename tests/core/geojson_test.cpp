// The GeoJSON reader and writer: the shapes of document web maps, GIS tools and Google Takeout
// write, the properties a name comes from, what is passed over, the messages of what is
// refused, and points through the writer and back.
#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <span>

#include "core/formats/geojson/geojson_reader.h"
#include "core/formats/geojson/geojson_writer.h"
#include "core/formats/pnt/pnt_reader.h"
#include "core/formats/pnt/pnt_writer.h"
#include "core/geo/coordinate_degrees.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/text/code_page_932.h"
#include "core/points/voice_table.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/random_point_data.h"
#include "tests/support/recording_sink.h"
#include "tests/support/read_failures.h"

namespace tavrik {
namespace {

// The offset is in minutes, so 9 * 60 is nine hours east of UTC. The reader turns a time with a
// zone into this local time (03:34:56Z becomes 12:34:56), and the writer puts +09:00 after the
// times it writes.
const CFixedTimeZone kJapan(9 * 60);

// Points hold latitude and longitude as counts of a fine step, not as degrees. The parameter is a
// double so that a fraction of a count read from a long decimal is kept in the comparison.
double Degrees(double fine) { return fine / kFineCountsPerDegree; }

// Reads a document that must be accepted. The reader returns std::nullopt for success and a
// message for a refusal. The check is an EXPECT because an ASSERT cannot stand in a function that
// returns a value, so after a failure the caller still gets the list as the reader left it.
PointList Read(const std::string& document)
{
    PointList list;
    const auto problem = CGeoJsonReader(kJapan).Read(document, list);
    EXPECT_EQ(problem, std::nullopt) << document;
    return list;
}

// What the tests compare of a point, in degrees. The latitude comes before the longitude here, the
// reverse of GeoJSON: coordinates [139.7671248, 35.6812362] are expected as 35.6812362,
// 139.7671248.
struct Place {
    // Where in the document the point was found, such as "features[1] coordinates[0]". Messages
    // name a point by the same kind of path, so a change of its form changes them too.
    std::string origin;
    std::string name;
    double lat;
    double lon;
};

std::vector<Place> Places(const PointList& list)
{
    std::vector<Place> places;
    for (const Point& p : list.points) places.push_back({p.origin, p.name, Degrees(p.latitude), Degrees(p.longitude)});
    return places;
}

// Compares in order, so the points must come in the order the reader promises. The ASSERT on the
// size keeps the loop inside both vectors, but it leaves this helper only: a test that goes on to
// index list.points needs a size check of its own.
void ExpectPlaces(const PointList& list, const std::vector<Place>& expected)
{
    const std::vector<Place> places = Places(list);
    ASSERT_EQ(places.size(), expected.size());
    for (std::size_t k = 0; k < places.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(places[k].origin, expected[k].origin);
        EXPECT_EQ(places[k].name, expected[k].name);
        // The degrees were scaled to fine counts and back, which can change the last bits, so the
        // comparison allows a few units in the last place instead of asking for equality.
        EXPECT_DOUBLE_EQ(places[k].lat, expected[k].lat);
        EXPECT_DOUBLE_EQ(places[k].lon, expected[k].lon);
    }
}

TEST(GeoJsonReader, ReadsTheShapesOfDocumentThatHoldPoints)
{
    // The origin grows with the nesting: "features[0]" in a collection, "Feature" for one alone,
    // the type's name for a bare geometry, then an index for a MultiPoint or a GeometryCollection.
    // That index counts the members passed over as well: the point after a LineString is
    // geometries[1], not geometries[0].
    const struct {
        const char* what;
        std::string document;
        std::vector<Place> places;
    } cases[] = {
        // As ogr2ogr and QGIS write a layer: a name, a crs member, one feature per line.
        {"FeatureCollection",
         "{\n\"type\": \"FeatureCollection\",\n\"name\": \"shelters\",\n"
         "\"crs\": { \"type\": \"name\", \"properties\": { \"name\": \"urn:ogc:def:crs:OGC:1.3:CRS84\" } },\n"
         "\"features\": [\n"
         "{ \"type\": \"Feature\", \"properties\": { \"name\": \"東京駅\" }, \"geometry\": { \"type\": \"Point\", "
         "\"coordinates\": [ 139.7671248, 35.6812362 ] } },\n"
         "{ \"type\": \"Feature\", \"properties\": { \"name\": \"富士山\" }, \"geometry\": { \"type\": \"Point\", "
         "\"coordinates\": [ 138.7274, 35.3606, 3776.0 ] } }\n]\n}\n",
         {{"features[0]", "東京駅", 35.6812362, 139.7671248}, {"features[1]", "富士山", 35.3606, 138.7274}}},
        // As geojson.io writes one drawn marker; the properties may be null.
        {"Feature",
         R"({"type":"Feature","properties":null,"geometry":{"coordinates":[135.4959,34.7025],"type":"Point"},"id":0})",
         {{"Feature", "地点 1", 34.7025, 135.4959}}},
        {"bare Point", R"({"type": "Point", "coordinates": [-0.1276, 51.5072]})", {{"Point", "地点 1", 51.5072, -0.1276}}},
        {"bare MultiPoint", R"({"type": "MultiPoint", "coordinates": [[130, 33], [131.5, -33.25]]})",
         {{"MultiPoint coordinates[0]", "地点 1", 33, 130}, {"MultiPoint coordinates[1]", "地点 2", -33.25, 131.5}}},
        {"MultiPoint feature, the name for each point",
         "\xEF\xBB\xBF" R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"鳥居"},)"
         R"("geometry":{"type":"MultiPoint","coordinates":[[1,2],[3,4]]}}]})",
         {{"features[0] coordinates[0]", "鳥居", 2, 1}, {"features[0] coordinates[1]", "鳥居", 4, 3}}},
        {"GeometryCollection",
         R"({"type":"Feature","properties":{"title":"t"},"geometry":{"type":"GeometryCollection","geometries":[)"
         R"({"type":"LineString","coordinates":[[1,2],[3,4]]},{"type":"Point","coordinates":[5,6]}]}})",
         {{"Feature geometries[1]", "t", 6, 5}}},
        {"empty collection", R"({"type":"FeatureCollection","features":[]})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PointList list = Read(c.document);
        // The source and the datum are set for each shape here, the empty collection included, so
        // a caller can rely on them without looking at the points first.
        EXPECT_EQ(list.source, PointFormat::geojson);
        EXPECT_EQ(list.datum, Datum::wgs84);
        ExpectPlaces(list, c.places);
        // Points without a name are named after the file (here none) with one warning.
        const bool named = std::none_of(c.places.begin(), c.places.end(), [](const Place& p) { return p.name.starts_with("地点 "); });
        // One warning covers all the nameless points of a file: the bare MultiPoint has two and
        // still gives one. For the empty collection none_of is true, so no warning is expected
        // there.
        EXPECT_EQ(list.warnings.size(), named ? 0u : 1u);
    }
}

// Google Takeout's "Saved Places.json": the name in location, places it cannot locate at
// [0,0] with a comment, which are passed over with one warning. A [0,0] without a comment is a
// place like any other.
TEST(GeoJsonReader, ReadsTakeoutSavedPlacesAndPassesOverThoseWithoutALocation)
{
    // A saved place without a location: the position [0,0] together with a Comment property. Both
    // are needed for it to be passed over. The cid only makes the entries differ from one another.
    const auto unlocated = [](int cid) {
        return "    {\n      \"geometry\": {\n        \"coordinates\": [\n          0,\n          0\n        ],\n"
               "        \"type\": \"Point\"\n      },\n      \"properties\": {\n"
               "        \"Comment\": \"No location information is available for this saved place\",\n"
               "        \"date\": \"2022-11-03T08:12:40Z\",\n"
               "        \"google_maps_url\": \"http://maps.google.com/?cid=" +
               std::to_string(cid) + "\"\n      },\n      \"type\": \"Feature\"\n    }";
    };
    // The longitude and the latitude are taken as text so that the document holds just these
    // digits, and the longitude goes first as GeoJSON has it. The name lies a level down, in
    // properties.location.name, so this also covers the nested name field.
    const auto located = [](const std::string& lon, const std::string& lat, const std::string& name) {
        return "    {\n      \"geometry\": {\n        \"coordinates\": [\n          " + lon + ",\n          " + lat +
               "\n        ],\n        \"type\": \"Point\"\n      },\n      \"properties\": {\n"
               "        \"date\": \"2023-05-01T10:00:00Z\",\n"
               "        \"google_maps_url\": \"http://maps.google.com/?cid=1\",\n"
               "        \"location\": {\n          \"address\": \"日本、〒105-0011 東京都港区芝公園４丁目２−８\",\n"
               "          \"country_code\": \"JP\",\n          \"name\": \"" +
               name + "\"\n        }\n      },\n      \"type\": \"Feature\"\n    }";
    };
    // Places with a location stand at 0 and 2, those without at 1, 3, 4 and 5. The second place
    // read therefore has the origin features[2]: an origin keeps the index in the document and is
    // not renumbered after the gaps.
    const std::string takeout = "{\n  \"type\": \"FeatureCollection\",\n  \"features\": [\n" +
                                located("139.7454316", "35.6585805", "東京タワー") + ",\n" + unlocated(11) + ",\n" +
                                located("135.7292431", "35.0394", "金閣寺") + ",\n" + unlocated(12) + ",\n" +
                                unlocated(13) + ",\n" + unlocated(14) + "\n  ]\n}";
    const PointList list = Read(takeout);
    ExpectPlaces(list, {{"features[0]", "東京タワー", 35.6585805, 139.7454316}, {"features[2]", "金閣寺", 35.0394, 135.7292431}});
    EXPECT_EQ(list.points[0].time, std::nullopt); // the day it was saved is no time of the place
    ASSERT_EQ(list.warnings.size(), 1u);
    // The count tells all 4 places, but the message lists only the first three; features[5] is
    // covered by the closing word for "and others". With a single place, as below, the word is
    // left out.
    EXPECT_EQ(list.warnings[0].message,
              "位置のない場所 4 件を読み飛ばします (geometry が null、または座標 [0,0] で Comment のあるもの): "
              "features[1]、features[3]、features[4] ほか");

    // The two conditions apart: [0,0] without a Comment is kept as a point, and a null geometry is
    // passed over even though its feature has a name. Both kinds of missing location share the
    // same message.
    const PointList nullIsland = Read(R"({"type":"FeatureCollection","features":[)"
                                      R"({"type":"Feature","properties":{"name":"0"},"geometry":{"type":"Point","coordinates":[0,0]}},)"
                                      R"({"type":"Feature","properties":{"name":"x"},"geometry":null}]})");
    ExpectPlaces(nullIsland, {{"features[0]", "0", 0, 0}});
    ASSERT_EQ(nullIsland.warnings.size(), 1u);
    EXPECT_EQ(nullIsland.warnings[0].message,
              "位置のない場所 1 件を読み飛ばします (geometry が null、または座標 [0,0] で Comment のあるもの): features[1]");
}

TEST(GeoJsonReader, TakesTheNameFromTheFirstNameFieldThatIsThere)
{
    // The order of the fields decides, not their order in the object: title stands before name in
    // the first case and name still wins. Letter case does not count. Null, an object and empty
    // text let a later field be used, while a number is taken as its text. An empty name stands as
    // the name only when no other field gives one, whereas an empty 名称 falls through to the
    // numbered default.
    const struct {
        const char* properties;
        const char* name;
    } cases[] = {
        {R"({"title": "t", "name": "n"})", "n"},
        {R"({"Name": "ogr2ogr from KML", "description": "d"})", "ogr2ogr from KML"},
        {R"({"name": "", "Title": "t"})", "t"},
        {R"({"name": null, "名前": "名前", "名称": "名称"})", "名称"},
        {R"({"名前": "名前", "地点名": "地点名"})", "地点名"},
        {R"({"場所名": "場所", "施設名": "施設"})", "施設"},
        {R"({"施設名": "施設", "施設・場所名": "施設・場所"})", "施設・場所"},
        {R"({"名称": "名称", "title": "t"})", "t"},
        {R"({"名前": "名前", "location": {"name": "場所"}})", "名前"},
        {R"({"location": {"name": "東京タワー", "address": "芝公園"}})", "東京タワー"},
        {R"({"name": 42})", "42"},
        {R"({"name": {"ja": "x"}, "title": "t"})", "t"},
        {R"({"description": "d"})", "地点 1"},
        {R"(null)", "地点 1"},
        {R"({"名称": ""})", "地点 1"},
        {R"({"name": ""})", ""}, // as the writer writes a point without a name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties);
        // The properties are pasted in as raw JSON, not as members, so that a case can also give
        // null in place of the object.
        const PointList list = Read(std::string(R"({"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]},"properties":)") +
                                    c.properties + "}");
        ASSERT_EQ(list.points.size(), 1u);
        EXPECT_EQ(list.points[0].name, c.name);
    }
}

TEST(GeoJsonReader, TakesIconVoiceAndTimeAsTheCsvReaderTakesThem)
{
    // The keys are matched without regard to letter case (Icon, VOICE), and an icon is accepted as
    // a number or as text holding one.
    const PointList list = Read(R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"icon":12,"voice":"チャイム","time":"2006-02-10T03:34:56Z"},"geometry":{"type":"Point","coordinates":[1,2]}},
{"type":"Feature","properties":{"Icon":"180","VOICE":2,"time":"2006-02-10T12:34:56"},"geometry":{"type":"Point","coordinates":[1,2]}},
{"type":"Feature","properties":{"icon":null,"voice":"","time":""},"geometry":{"type":"Point","coordinates":[1,2]}}
]})");
    ASSERT_EQ(list.points.size(), 3u);
    EXPECT_EQ(list.points[0].icon, 12);
    // The voice may be given by its name in the voice table; what the point holds is the code
    // belonging to it, here 0x8420, not the name or the position.
    EXPECT_EQ(list.points[0].voiceCode, 0x8420);
    // The Z marks UTC, so nine hours are added for kJapan: 03:34:56 becomes 12:34:56 on the same
    // day.
    EXPECT_EQ(list.points[0].time, (PointTime{2006, 2, 10, 12, 34, 56}));
    EXPECT_EQ(list.points[1].icon, 180);
    // A number is a position in the voice table and goes through VoiceCodeAt; 2 is not itself a
    // code.
    EXPECT_EQ(list.points[1].voiceCode, VoiceCodeAt(2));
    EXPECT_EQ(list.points[1].time, (PointTime{2006, 2, 10, 12, 34, 56})); // no zone: the local time as it is
    // Null and empty text both mean that the value is not there. They must give std::nullopt and
    // neither a zero, which would be a value, nor a refusal of the file.
    EXPECT_EQ(list.points[2].icon, std::nullopt);
    EXPECT_EQ(list.points[2].voiceCode, std::nullopt);
    EXPECT_EQ(list.points[2].time, std::nullopt);
}

TEST(GeoJsonReader, CountsTheLinesAndAreasItPassesOver)
{
    const PointList list = Read(R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[1,2],[3,4]]}},
{"type":"Feature","properties":{},"geometry":{"type":"MultiLineString","coordinates":[[[1,2],[3,4]],[[5,6],[7,8]]]}},
{"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]}},
{"type":"Feature","properties":{},"geometry":{"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],[[[2,2],[3,2],[3,3],[2,2]]],[]]}},
{"type":"Feature","properties":{"name":"p"},"geometry":{"type":"Point","coordinates":[1,2]}}
]})");
    // The parts are counted, not the features: 1 for the LineString and 2 for the MultiLineString.
    EXPECT_EQ(list.skippedLines, 3);
    // 1 for the Polygon and 3 for the MultiPolygon. Its last part is an empty array and is counted
    // like the others.
    EXPECT_EQ(list.skippedAreas, 4);
    ASSERT_EQ(list.points.size(), 1u);
    EXPECT_EQ(list.points[0].origin, "features[4]");
}

TEST(GeoJsonReader, RefusesWhatIsNoGeoJsonOfPointsNamingTheFeature)
{
    // Puts the geometry under test second, after a sound point, so that the message has to name
    // features[1]. A reader that named the first feature, or none, would fail here.
    const auto feature = [](const std::string& geometry, const std::string& properties = "{}") {
        return R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[1,2]}},)"
               R"({"type":"Feature","properties":)" +
               properties + R"(,"geometry":)" + geometry + "}]}";
    };
    const struct {
        const char* what;
        std::string document;
        std::string message;
    } cases[] = {
        {"empty", "", "1 行目: JSON として読めません (値がありません)"},
        {"cut short", "{\n  \"type\": \"Point\",\n  \"coordinates\": [1,\n",
         "4 行目: JSON として読めません (途中で終わっています)"},
        {"bad literal", "{\n\"type\": Point}", "2 行目: JSON として読めません (値として読めない文字があります: Point})"},
        {"after the end", R"({"type":"Point","coordinates":[1,2]} x)",
         "1 行目: JSON として読めません (値の後に、さらに文字があります: x)"},
        {"not UTF-8", "{\"type\":\"Point\",\"name\":\"\x93\x8c\"}",
         "1 行目: JSON として読めません (UTF-8 として読めないバイトがあります: \\x93)"},
        {"too deep", std::string(200, '[') + std::string(200, ']'), "JSON の入れ子が深すぎます (配列とオブジェクトは 128 段まで)"},
        {"array", "[1, 2]", "GeoJSON ではありません: 最上位が JSON のオブジェクトではありません"},
        {"no type", R"({"features": []})", "GeoJSON ではありません: 最上位のオブジェクトに type の文字列がありません"},
        {"other type", R"({"type": "Topology"})",
         "GeoJSON ではありません: type が FeatureCollection、Feature、ジオメトリのどれでもありません: \"Topology\""},
        {"no features", R"({"type": "FeatureCollection", "features": {}})", "FeatureCollection に features の配列がありません"},
        {"not a feature", R"({"type":"FeatureCollection","features":[{"type":"Point","coordinates":[1,2]}]})",
         "features[0] の type が Feature ではありません: \"Point\""},
        {"other geometry", feature(R"({"type":"Circle","coordinates":[1,2]})"),
         "features[1] の geometry の type が GeoJSON のジオメトリではありません: \"Circle\""},
        {"no coordinates", feature(R"({"type":"Point"})"), "features[1] の Point に coordinates の配列がありません"},
        {"one number", feature(R"({"type":"Point","coordinates":[135]})"), "features[1]: 座標は [経度, 緯度] で書いてください: [135]"},
        {"text for a number", feature(R"({"type":"Point","coordinates":[135,"34.5"]})"),
         "features[1]: 緯度が数値ではありません: \"34.5\""},
        {"in a MultiPoint", feature(R"({"type":"MultiPoint","coordinates":[[1,2],[true,2]]})"),
         "features[1] coordinates[1]: 経度が数値ではありません: true"},
        {"off the globe", feature(R"({"type":"Point","coordinates":[180.5,2]})"), "features[1]: 経度 180.5 が ±180 度の範囲外です"},
        {"huge number", feature(R"({"type":"Point","coordinates":[1,1e400]})"), "features[1]: 緯度 1e400 が ±90 度の範囲外です"},
        {"bad voice", feature(R"({"type":"Point","coordinates":[1,2]})", R"({"voice":"ding"})"),
         "features[1]: voice は 0 から 16 までの番号か一覧の名前で書いてください: ding"},
        {"bad time", feature(R"({"type":"Point","coordinates":[1,2]})", R"({"time":"2023-02-29T00:00:00Z"})"),
         "features[1]: time が日時ではありません: 2023-02-29T00:00:00Z"},
        {"coordinates as text", feature(R"({"type":"Point","coordinates":"東京都千代田区丸の内一丁目九番一号、東京駅の丸の内駅舎"})"),
         "features[1] の Point に coordinates の配列がありません"},
        {"long coordinates cut", feature(R"({"type":"Point","coordinates":[1, "東京都千代田区丸の内一丁目九番一号、東京駅"]})"),
         "features[1]: 緯度が数値ではありません: \"東京都千代田区丸の内一丁目九番一号、東…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PointList list;
        // The result is an optional text compared with a plain one, so a document that is accepted
        // by mistake holds no value and fails the comparison too.
        EXPECT_EQ(CGeoJsonReader(kJapan).Read(c.document, list), c.message);
    }
}

// The same two places as different programs order the members of the objects: each read in
// one pass, whatever comes first.
TEST(GeoJsonReader, ReadsTheMembersInWhateverOrderTheyCome)
{
    const auto collection = [](const std::string& first, const std::string& second) {
        return R"({"type":"FeatureCollection","features":[)" + first + "," + second + "]}";
    };
    // The hard orders are those where a value comes before what explains it: coordinates before
    // the geometry's type, a geometry before the properties that name its points, features before
    // the collection's type. The reader has to hold such values until the rest is known.
    const struct {
        const char* what;
        std::string document;
    } cases[] = {
        {"ogr2ogr: type, properties, geometry",
         collection(R"({"type":"Feature","properties":{"name":"東京駅","icon":3},"geometry":{"type":"Point","coordinates":[139.7671248,35.6812362]}})",
                    R"({"type":"Feature","properties":{"name":"富士山","icon":4},"geometry":{"type":"Point","coordinates":[138.7274,35.3606]}})")},
        {"geojson.io: the coordinates before the type",
         collection(R"({"type":"Feature","properties":{"name":"東京駅","icon":3},"geometry":{"coordinates":[139.7671248,35.6812362],"type":"Point"},"id":0})",
                    R"({"type":"Feature","properties":{"name":"富士山","icon":4},"geometry":{"coordinates":[138.7274,35.3606],"type":"Point"},"id":1})")},
        {"Takeout: geometry, properties, type",
         collection(R"({"geometry":{"coordinates":[139.7671248,35.6812362],"type":"Point"},"properties":{"name":"東京駅","icon":3},"type":"Feature"})",
                    R"({"geometry":{"type":"Point","coordinates":[138.7274,35.3606]},"properties":{"icon":4,"name":"富士山"},"type":"Feature"})")},
        {"the features before the collection's type",
         R"({"features":[{"type":"Feature","properties":{"name":"東京駅","icon":3},"geometry":{"type":"Point","coordinates":[139.7671248,35.6812362]}},)"
         R"({"type":"Feature","geometry":{"type":"Point","coordinates":[138.7274,35.3606]},"properties":{"name":"富士山","icon":4}}],"type":"FeatureCollection"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PointList list = Read(c.document);
        // Every case must give the same two points. The icons checked below differ, 3 and 4, so
        // properties given to the wrong feature would show.
        ExpectPlaces(list, {{"features[0]", "東京駅", 35.6812362, 139.7671248}, {"features[1]", "富士山", 35.3606, 138.7274}});
        ASSERT_EQ(list.points.size(), 2u);
        EXPECT_EQ(list.points[0].icon, 3);
        EXPECT_EQ(list.points[1].icon, 4);
    }
    // A bare geometry or feature whose type comes last.
    ExpectPlaces(Read(R"({"coordinates":[[1,2],[3,4]],"type":"MultiPoint"})"),
                 {{"MultiPoint coordinates[0]", "地点 1", 2, 1}, {"MultiPoint coordinates[1]", "地点 2", 4, 3}});
    // Everything comes in reverse here: coordinates before their type, the geometry before the
    // properties, and the feature's own type at the very end.
    ExpectPlaces(Read(R"({"geometry":{"coordinates":[5,6],"type":"Point"},"properties":{"title":"t"},"type":"Feature"})"),
                 {{"Feature", "t", 6, 5}});
}

// A reader asks the keeper of each point with its position alone and reads the properties of
// those it keeps only, once for all the points of a feature: a fault in the properties of a
// feature not kept is not seen, the others are counted.
TEST(GeoJsonReader, ReadsThePropertiesOfThePointsKeptOnly)
{
    // Five positions near Japan and two far away, in four features. The MultiPoint mixes both
    // kinds and has its properties after the geometry, so its points are decided on before its
    // name can be known. The faulty voice sits in a feature that comes after the limit is reached.
    const std::string document =
        R"({"type":"FeatureCollection","features":[)"
        R"({"type":"Feature","properties":{"name":"a","voice":"チャイム"},"geometry":{"type":"Point","coordinates":[139.1,35.1]}},)"
        R"({"type":"Feature","geometry":{"type":"MultiPoint","coordinates":[[139.2,35.2],[-0.1,51.5],[139.3,35.3]]},"properties":{"name":"m"}},)"
        R"({"type":"Feature","properties":{"name":"x","voice":"no such voice"},"geometry":{"type":"Point","coordinates":[139.4,35.4]}},)"
        R"({"type":"Feature","properties":{"name":"far"},"geometry":{"type":"Point","coordinates":[-43.2,-22.9]}}]})";
    PointReadOptions options;
    // Points outside are counted apart from the others. 139.1 and 139.2 fill the limit of 2,
    // [-0.1, 51.5] takes the one outside place, and then 139.3 and 139.4 are over the first limit
    // and [-43.2, -22.9] over the second. Three points are kept, since an outside one uses up none
    // of the 2.
    options.keeping.limit = 2;
    options.keeping.outsideLimit = 1;
    options.keeping.device = Datum::tokyo;
    PointList list;
    ASSERT_EQ(CGeoJsonReader(kJapan, options).Read(document, list), std::nullopt);
    ExpectPlaces(list, {{"features[0]", "a", 35.1, 139.1},
                        {"features[1] coordinates[0]", "m", 35.2, 139.2},
                        {"features[1] coordinates[1]", "m", 51.5, -0.1}});
    EXPECT_EQ(list.unkeptPoints, 2u);  // features[1] coordinates[2] and features[2]
    EXPECT_EQ(list.unkeptOutside, 1u); // features[3]
    EXPECT_EQ(list.points[0].voiceCode, 0x8420);

    // Kept, the faulty voice refuses the file, naming its feature.
    EXPECT_EQ(CGeoJsonReader(kJapan).Read(document, list),
              "features[2]: voice は 0 から 16 までの番号か一覧の名前で書いてください: no such voice");
}

// LineString and MultiLineString: lines counted; with their points read, each position a point
// of its line after the other points, the line named after its feature. Polygons are told in a
// warning when the file has points, since they are not written.
TEST(GeoJsonReader, ReadsThePointsOfLinesWhenAskedAndTellsOfPolygons)
{
    // The lines come before the point in the file, so reading them shows that their points are
    // moved behind it. One position has a third number, a height, which must not disturb the two
    // before it.
    const std::string document = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"参道"},"geometry":{"type":"LineString","coordinates":[[135.1,34.1],[135.2,34.2,12.5]]}},
{"type":"Feature","geometry":{"type":"MultiLineString","coordinates":[[[136.1,35.1]],[[136.2,35.2],[136.3,35.3]]]},"properties":{"title":"川"}},
{"type":"Feature","properties":{"name":"池"},"geometry":{"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],[[[2,2],[3,2],[3,3],[2,2]]]]}},
{"type":"Feature","properties":{"name":"鳥居"},"geometry":{"type":"Point","coordinates":[135.7727,34.9671]}}
]})";
    const PointList counted = Read(document);
    ExpectPlaces(counted, {{"features[3]", "鳥居", 34.9671, 135.7727}});
    // 1 line from the first feature and 2 from the second. Without the request for their points,
    // the lines leave nothing in the list but this count.
    EXPECT_EQ(counted.skippedLines, 3);
    EXPECT_TRUE(counted.paths.empty());
    EXPECT_EQ(counted.skippedAreas, 2);
    ASSERT_EQ(counted.warnings.size(), 1u);
    EXPECT_EQ(counted.warnings[0].message, "面 (Polygon、MultiPolygon) 2 個は地点ではないため書き込みません");

    PointList lines;
    // The last argument asks for the points of lines; the empty options leave the keeping of
    // points at its defaults.
    ASSERT_EQ(CGeoJsonReader(kJapan, {}, true).Read(document, lines), std::nullopt);
    // The points of a line carry an empty name, since the name belongs to the path. For a
    // MultiLineString the origin has two indexes, the line and then the position in it:
    // coordinates[1][0] is the first position of the second line.
    ExpectPlaces(lines, {{"features[3]", "鳥居", 34.9671, 135.7727},
                         {"features[0] coordinates[0]", "", 34.1, 135.1},
                         {"features[0] coordinates[1]", "", 34.2, 135.2},
                         {"features[1] coordinates[0][0]", "", 35.1, 136.1},
                         {"features[1] coordinates[1][0]", "", 35.2, 136.2},
                         {"features[1] coordinates[1][1]", "", 35.3, 136.3}});
    // A line whose points are read is no longer one passed over, so the count drops from 3 to 0.
    EXPECT_EQ(lines.skippedLines, 0);
    // There is one path for each feature, not for each part: the MultiLineString of 1 and 2
    // positions becomes a single path of 3 points.
    ASSERT_EQ(lines.paths.size(), 2u);
    const std::vector<std::pair<std::string, int>> paths = {{"参道", 2}, {"川", 3}}; // the parts numbered on
    for (std::size_t k = 0; k < paths.size(); ++k) {
        EXPECT_EQ(lines.paths[k].kind, PathKind::line);
        EXPECT_EQ(lines.paths[k].name, paths[k].first);
        EXPECT_EQ(lines.paths[k].pointCount, paths[k].second);
    }
    // Pairs of the index into paths and the number along that path. A point on no line has -1 and
    // 0; the numbers on a path start at 1 and do not start again at the next part, so the second
    // path runs 1, 2, 3 although it is made of two lines.
    const std::vector<std::pair<int, int>> along = {{-1, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {1, 3}};
    for (std::size_t k = 0; k < along.size(); ++k) {
        EXPECT_EQ(lines.points[k].path, along[k].first) << k;
        EXPECT_EQ(lines.points[k].pathNumber, along[k].second) << k;
    }

    // Polygons alone are said by the conversion, which writes nothing.
    const PointList areas = Read(R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]})");
    // The area is still counted when there are no points. The caller needs this count to tell why
    // nothing is written, since the list has no warning here.
    EXPECT_EQ(areas.skippedAreas, 1);
    EXPECT_TRUE(areas.warnings.empty());
}

// A member that says what a feature or a geometry is, given twice, would make its meaning a
// guess: refused.
TEST(GeoJsonReader, RefusesAMemberGivenTwice)
{
    // The repeat alone is the fault, whatever the values: two equal types are refused, and so is a
    // null geometry followed by a good one. Neither the first nor the last may be taken quietly.
    // The message names the object that holds the repeated member.
    const struct {
        std::string document;
        std::string message;
    } cases[] = {
        {R"({"type":"FeatureCollection","features":[],"features":[]})", "FeatureCollection に features が 2 つあります"},
        {R"({"type":"Point","type":"Point","coordinates":[1,2]})", "最上位のオブジェクト に type が 2 つあります"},
        {R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":null,"geometry":{"type":"Point","coordinates":[1,2]}}]})",
         "features[0] に geometry が 2 つあります"},
        {R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[1,2]},"properties":{}})",
         "Feature に properties が 2 つあります"},
        {R"({"type":"Feature","geometry":{"type":"MultiPoint","coordinates":[],"coordinates":[[1,2]]}})",
         "Feature の geometry に coordinates が 2 つあります"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        PointList list;
        EXPECT_EQ(CGeoJsonReader(kJapan).Read(c.document, list), c.message);
    }
    // A repeated key of the properties is the properties' own: the first counts, as in a CSV.
    ExpectPlaces(Read(R"({"type":"Feature","properties":{"name":"a","name":"b"},"geometry":{"type":"Point","coordinates":[1,2]}})"),
                 {{"Feature", "a", 2, 1}});
}

// A fault of the JSON anywhere is told before a fault of the GeoJSON before it: the file is
// broken, whatever else is wrong in it.
TEST(GeoJsonReader, TellsAFaultOfTheJsonBeforeOneOfTheGeoJson)
{
    PointList list;
    EXPECT_EQ(CGeoJsonReader(kJapan).Read("{\"type\":\"Topology\",\n\"objects\":{\"a\":[1,]}}", list),
              "2 行目: JSON として読めません (JSON の書き方に誤りがあります: ]}})");
    // The first feature has the wrong type, but the text after the closing brace wins, so the
    // check reaches beyond the end of the top value.
    EXPECT_EQ(CGeoJsonReader(kJapan).Read(R"({"type":"FeatureCollection","features":[{"type":"Point"},{"type":"Feature"}]} x)", list),
              "1 行目: JSON として読めません (値の後に、さらに文字があります: x)");
    EXPECT_EQ(CGeoJsonReader(kJapan).Read(R"([1, 2, {"a": tru}])", list), "1 行目: JSON として読めません (値として読めない文字があります: tru}])");
}

TEST(LooksLikeGeoJson, TellsGeoJsonFromOtherJson)
{
    // The type member of the outermost object decides, wherever it stands in it, and a byte order
    // mark or blank space in front does no harm. To reach a late type the members before it must
    // be readable: the stray bracket in the features makes the answer false. A type deeper down,
    // or the word Feature as some other member's value, does not count.
    const struct {
        const char* text;
        bool geoJson;
    } cases[] = {
        {R"({"type":"FeatureCollection","features":[]})", true},
        {"\xEF\xBB\xBF\n  {\n  \"type\" : \"FeatureCollection\", \"features\": []}", true},
        {R"({"features":[{"type":"Feature"}],"type":"FeatureCollection"})", true},
        {R"({"coordinates":[1,2],"type":"Point"})", true},
        // The type of a member is not the document's: refused by the reader as no GeoJSON.
        {R"({"features": [{"geometry": {"type" : "Point"}}]})", false},
        {R"({"elements":[{"type":"node"},{"type":"Feature"}]})", false},
        {R"({"features":[1,]],"type":"FeatureCollection"})", false},
        {R"({"type":"Topology","objects":{}})", false},
        {R"({"name":"type","value":"Feature"})", false},
        {R"([{"type":"Feature"}])", false},
        {R"({"type":)", false},
        {"", false},
        {"<gpx/>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LooksLikeGeoJson(c.text), c.geoJson);
    }
}

TEST(GeoJsonWriter, WritesAFeatureCollectionOfPointsAndLeavesOutThoseOffTheGlobe)
{
    // Three points for three outcomes: one with all its properties, one with only a latitude, and
    // one outside the range of latitudes.
    PointList list;
    list.datum = Datum::wgs84;
    Point tower;
    tower.name = "東京 \"タワー\"";
    tower.latitude = 35.6585805 * kFineCountsPerDegree;
    tower.longitude = 139.7454329 * kFineCountsPerDegree;
    tower.icon = 12;
    tower.voiceCode = 0x8420;
    tower.time = PointTime{2006, 2, 10, 12, 34, 56};
    Point plain;
    // The name, icon, voice, time and longitude stay at their defaults. The output then has an
    // empty name, leaves out the other properties, and gives the longitude as 0.000000000.
    plain.latitude = -0.5 * kFineCountsPerDegree;
    Point off;
    // The error message names the point by its origin, which is why it is set for the one point
    // that is refused.
    off.origin = "レコード 2";
    off.latitude = 91 * kFineCountsPerDegree;
    list.points = {tower, plain, off};
    const WriteResult result = CGeoJsonWriter(kJapan).Write(list);
    // Compared as a whole text, layout included. Coordinates have nine decimals with the longitude
    // first. There is no comma after the second feature although a third point follows in the
    // list, so the comma must depend on the features written and not on the points given.
    EXPECT_EQ(result.bytes,
              "{\n  \"type\": \"FeatureCollection\",\n  \"features\": [\n"
              "    {\"type\": \"Feature\", \"properties\": {\"name\": \"東京 \\\"タワー\\\"\", \"icon\": 12, \"voice\": \"チャイム\", "
              "\"time\": \"2006-02-10T12:34:56+09:00\"}, \"geometry\": {\"type\": \"Point\", \"coordinates\": [139.745432900, 35.658580500]}},\n"
              "    {\"type\": \"Feature\", \"properties\": {\"name\": \"\"}, \"geometry\": {\"type\": \"Point\", \"coordinates\": [0.000000000, -0.500000000]}}\n"
              "  ]\n}\n");
    // A point that cannot be written is told here and does not stop the others: the bytes above
    // are still a complete document.
    EXPECT_EQ(result.errors,
              (std::vector<std::string>{"レコード 2 を書き出しません: 緯度 (座標 2) 91.0000000 度が ±90 度の範囲外です"}));

    const PointList none;
    const WriteResult empty = CGeoJsonWriter(kJapan).Write(none);
    // With no features the brackets stay on one line. The result must still be valid, so it is
    // read back just below.
    EXPECT_EQ(empty.bytes, "{\n  \"type\": \"FeatureCollection\",\n  \"features\": []\n}\n");
    EXPECT_EQ(Read(empty.bytes).points.size(), 0u);
}

// Characters the device shows, and those JSON must escape.
const char* const kNameCharacters[] = {"東", "京", "タ", "ワ", "ー", "ｶﾞ", "①", "〒", "駅", "A", "z", "7", " ", "\"", "\\", "/", "&", "<"};

// A point data file of random points across Japan, written by the point data file's own code.
std::vector<std::uint8_t> RandomPointData(unsigned seed, int count)
{
    return testing::RandomPointData(seed, count, kNameCharacters);
}

// A point data file through GeoJSON and back comes back byte for byte, in any zone.
TEST(GeoJsonRoundTrip, APointDataFileComesBackAsItWent)
{
    // The second zone is three and a half hours behind UTC, which tries a negative offset and one
    // that is not a whole hour. Writer and reader get the same zone, so the offset must cancel
    // out.
    for (const int zoneMinutes : {9 * 60, -210}) {
        SCOPED_TRACE(zoneMinutes);
        const CFixedTimeZone zone(zoneMinutes);
        // Adding the zone gives each pass its own data while keeping it repeatable. The sum is
        // unsigned and wraps back into range for the negative zone: 20261220 - 210 is 20261010.
        const std::vector<std::uint8_t> original = RandomPointData(20261220u + zoneMinutes, 250);
        PointList list = ReadPointDataPoints(original);
        ASSERT_TRUE(list.problems.empty());
        // Only the label is set; the coordinates are not converted. The reader marks its list as
        // WGS84 as well, so the numbers can go through unchanged and the bytes can be compared at
        // the end.
        list.datum = Datum::wgs84;
        const WriteResult json = CGeoJsonWriter(zone).Write(list);
        // A point off the globe would be left out with an error. Stopping here keeps such a loss
        // from appearing as a puzzling difference in size or bytes later.
        ASSERT_TRUE(json.errors.empty());

        PointList back;
        ASSERT_EQ(CGeoJsonReader(zone).Read(json.bytes, back), std::nullopt);
        ASSERT_EQ(back.points.size(), list.points.size());
        // The fields are compared before the bytes so that a failure names the point and the
        // field. The coordinates are not compared here; the bytes of the file cover them.
        for (std::size_t k = 0; k < list.points.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(back.points[k].name, list.points[k].name);
            EXPECT_EQ(back.points[k].icon, list.points[k].icon);
            EXPECT_EQ(back.points[k].voiceCode, list.points[k].voiceCode);
            EXPECT_EQ(back.points[k].time, list.points[k].time);
        }
        testing::CRecordingSink sink;
        // A fixed time, so that whatever the writer takes from the clock is the same at each run.
        testing::CFixedClock clock({2026, 12, 20, 9, 8, 7});
        const WriteResult pnt = CPntWriter(sink, clock, {}).Write(back);
        ASSERT_TRUE(pnt.errors.empty());
        // The string is built from the two iterators, so zero bytes in the data do not end it
        // early. EXPECT_TRUE on the comparison keeps a failure from printing both binary files, as
        // EXPECT_EQ would.
        EXPECT_TRUE(pnt.bytes == std::string(original.begin(), original.end())) << "the file came back changed";
    }
}

} // namespace
} // namespace tavrik

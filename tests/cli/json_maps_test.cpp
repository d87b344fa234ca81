// The JSON map files people have, converted by tavrik-cli as a child process: a prefecture's
// open data as GeoJSON, a walking map of points, lines and areas, and an OpenStreetMap export
// from overpass-turbo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
using testing::WriteText;
using testing::WrittenNames;

// As an open-data portal's GeoJSON of facilities comes (converted from its CSV by ogr2ogr): a
// crs, the properties in Japanese before the geometry, a facility not yet located.
constexpr const char* kFacilities = R"({
"type": "FeatureCollection",
"name": "kankou_shisetsu",
"crs": { "type": "name", "properties": { "name": "urn:ogc:def:crs:OGC:1.3:CRS84" } },
"features": [
{ "type": "Feature", "properties": { "No": 1, "施設名": "桜井市立埋蔵文化財センター", "所在地": "奈良県桜井市芝58-2", "電話番号": "0744-42-6005" }, "geometry": { "type": "Point", "coordinates": [ 135.8437, 34.5366 ] } },
{ "type": "Feature", "properties": { "No": 2, "施設名": "大神神社", "所在地": "奈良県桜井市三輪1422", "電話番号": null }, "geometry": { "type": "Point", "coordinates": [ 135.8531, 34.5289 ] } },
{ "type": "Feature", "properties": { "No": 3, "施設名": "長谷寺", "所在地": "奈良県桜井市初瀬731-1", "電話番号": "0744-47-7001" }, "geometry": null }
]
}
)";

TEST(JsonMapsTest, ConvertsAPortalsGeoJsonAndRefusesANameFieldItLacks)
{
    testing::CTempDir dir;
    WriteText(dir, "kankou.geojson", kFacilities);
    const testing::CliResult read = RunCli({"convert", "--datum", "tokyo", "kankou.geojson"}, dir.Path());
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(Lines(read.err), (std::vector<std::string>{"tavrik-cli: kankou.geojson: 位置のない場所 1 件を読み飛ばします "
                                                         "(geometry が null、または座標 [0,0] で Comment のあるもの): features[2]"}));
    EXPECT_EQ(WrittenNames(dir, "kankou.PNT"), (std::vector<std::string>{"桜井市立埋蔵文化財センター", "大神神社"}));

    const testing::CliResult byAddress =
        RunCli({"convert", "--datum", "tokyo", "--name-field", "所在地", "-o", "address.PNT", "kankou.geojson"}, dir.Path());
    ASSERT_EQ(byAddress.exitCode, 0) << byAddress.err;
    EXPECT_EQ(WrittenNames(dir, "address.PNT"), (std::vector<std::string>{"奈良県桜井市芝58-2", "奈良県桜井市三輪1422"}));

    const testing::CliResult missing =
        RunCli({"convert", "--datum", "tokyo", "--name-field", "名称", "-o", "missing.PNT", "kankou.geojson"}, dir.Path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(Lines(missing.err),
              (std::vector<std::string>{"tavrik-cli: kankou.geojson: --name-field の「名称」がどの地物のプロパティにもありません "
                                        "(プロパティ: No, 施設名, 所在地, 電話番号)",
                                        "tavrik-cli: kankou.geojson: 変換できませんでした"}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.PNT")));
}

// A walking map drawn in a web map: the shops as points, the walk as a line, a park as an area.
constexpr const char* kWalk = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"山の辺の道"},"geometry":{"type":"LineString","coordinates":[[135.8531,34.5289],[135.8510,34.5350],[135.8490,34.5412]]}},
{"type":"Feature","properties":{"name":"茶屋"},"geometry":{"type":"Point","coordinates":[135.8520,34.5320]}},
{"type":"Feature","properties":{"name":"公園"},"geometry":{"type":"Polygon","coordinates":[[[135.84,34.53],[135.85,34.53],[135.85,34.54],[135.84,34.53]]]}}
]})";

TEST(JsonMapsTest, WritesTheLinesOfAGeoJsonWithAllPointsNamedAfterTheLine)
{
    testing::CTempDir dir;
    WriteText(dir, "walk.geojson", kWalk);
    const std::string areas = "tavrik-cli: walk.geojson: 面 (Polygon、MultiPolygon) 1 個は地点ではないため書き込みません";

    const testing::CliResult points = RunCli({"convert", "--datum", "wgs84", "walk.geojson"}, dir.Path());
    ASSERT_EQ(points.exitCode, 0) << points.err;
    EXPECT_EQ(Lines(points.err), (std::vector<std::string>{areas}));
    EXPECT_EQ(WrittenNames(dir, "walk.PNT"), (std::vector<std::string>{"茶屋"}));

    const testing::CliResult all = RunCli({"convert", "--datum", "wgs84", "--all-points", "-o", "all.PNT", "walk.geojson"}, dir.Path());
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(Lines(all.err), (std::vector<std::string>{areas}));
    EXPECT_EQ(WrittenNames(dir, "all.PNT"), (std::vector<std::string>{"茶屋", "山の辺の道 1", "山の辺の道 2", "山の辺の道 3"}));

    // A file of lines alone says what it holds and how to write them.
    WriteText(dir, "line.geojson", R"({"type":"Feature","properties":null,"geometry":{"type":"MultiLineString","coordinates":[[[135.1,34.1],[135.2,34.2]],[[135.3,34.3]]]}})");
    const testing::CliResult lines = RunCli({"convert", "--datum", "wgs84", "line.geojson"}, dir.Path());
    EXPECT_EQ(lines.exitCode, 1);
    EXPECT_EQ(Lines(lines.err),
              (std::vector<std::string>{"tavrik-cli: line.geojson: 線 2 本のほかに、書き込む地点がありません (トラックやルートの点を地点にするには --all-points)",
                                        "tavrik-cli: line.geojson: 変換できませんでした"}));
    const testing::CliResult lineAll = RunCli({"convert", "--datum", "wgs84", "--all-points", "line.geojson"}, dir.Path());
    ASSERT_EQ(lineAll.exitCode, 0) << lineAll.err;
    // Its parts are one line, named after the file as it has no name of its own.
    EXPECT_EQ(WrittenNames(dir, "line.PNT"), (std::vector<std::string>{"line 1", "line 2", "line 3"}));
}

// overpass-turbo's export of the raw data of a query for stations: nodes with names in
// several languages, a node of a way, the way.
constexpr const char* kStations = R"({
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
  "lat": 34.7024854,
  "lon": 135.4959506,
  "tags": {
    "name": "大阪駅",
    "name:en": "Osaka Station",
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
    "railway": "rail"
  }
}

  ]
}
)";

TEST(JsonMapsTest, ConvertsTheNamedNodesOfAnOverpassExport)
{
    testing::CTempDir dir;
    WriteText(dir, "export.json", kStations);
    const testing::CliResult read = RunCli({"convert", "--datum", "tokyo", "export.json"}, dir.Path());
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(Lines(read.err), (std::vector<std::string>{"tavrik-cli: export.json: 名前のないノード 1 個、ウェイ 1 本は地点ではないため書き込みません "
                                                         "(地点にするのは名前のあるノードです)"}));
    EXPECT_EQ(read.out, "export.PNT に 2 地点を書き込みました\n");
    EXPECT_EQ(WrittenNames(dir, "export.PNT"), (std::vector<std::string>{"東京駅", "大阪駅"}));

    const testing::CliResult english =
        RunCli({"convert", "--datum", "tokyo", "--name-field", "name:en", "-o", "en.PNT", "export.json"}, dir.Path());
    ASSERT_EQ(english.exitCode, 0) << english.err;
    EXPECT_EQ(WrittenNames(dir, "en.PNT"), (std::vector<std::string>{"Tokyo Station", "Osaka Station"}));

    const testing::CliResult missing =
        RunCli({"convert", "--datum", "tokyo", "--name-field", "name:ko", "-o", "ko.PNT", "export.json"}, dir.Path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(Lines(missing.err).front(), "tavrik-cli: export.json: --name-field の「name:ko」がどのノードのタグにもありません "
                                          "(タグ: name, name:en, name:ja, railway)");

    // Its coordinates are WGS 84: the device's datum is asked for, as for every map file.
    const testing::CliResult noDatum = RunCli({"convert", "export.json"}, dir.Path());
    EXPECT_EQ(noDatum.exitCode, 2);
}

} // namespace
} // namespace tavrik

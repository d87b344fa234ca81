// The XML readers on small fixtures in the shape of the files people export: a My Maps KML
// (places, places known only by their address, a line, several points in one placemark), a
// hiking app's track, an OpenStreetMap export, and waypoints and placemarks without a name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/formats/gpx/gpx_reader.h"
#include "core/formats/kml/kml_reader.h"
#include "core/formats/osm/osm_reader.h"
#include "core/geo/coordinate_degrees.h"
#include "core/text/count_text.h"
#include "platform/xml/xml_parser.h"
#include "tests/support/read_failures.h"

namespace tavrik {
namespace {

const CFixedTimeZone kJapan(9 * 60);

double Degrees(double fine) { return fine / kFineCountsPerDegree; }

std::vector<std::string> Names(const PointList& list)
{
    std::vector<std::string> names;
    for (const Point& p : list.points) names.push_back(p.name);
    return names;
}

std::vector<std::string> Warnings(const PointList& list)
{
    std::vector<std::string> texts;
    for (const PointFileProblem& w : list.warnings) texts.push_back(w.message);
    return texts;
}

// A layer of My Maps as it exports it: styles, a folder, placemarks with a point, placemarks
// imported from a table of addresses that it could not place (an <address> and data, no
// geometry), a line, a placemark of several points, one without a <name> and one with an empty one.
const std::string kMyMaps = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2">
  <Document>
    <name>避難所マップ</name>
    <description/>
    <Style id="icon-1899-0288D1-normal"><IconStyle><color>ffd18802</color><scale>1</scale></IconStyle></Style>
    <Folder>
      <name>避難所一覧</name>
      <Placemark>
        <name>第一小学校</name>
        <description><![CDATA[収容人数: 300<br>電話: 03-0000-0000]]></description>
        <styleUrl>#icon-1899-0288D1</styleUrl>
        <ExtendedData>
          <Data name="収容人数"><value>300</value></Data>
        </ExtendedData>
        <Point>
          <coordinates>
            139.7671248,35.6812362,0
          </coordinates>
        </Point>
      </Placemark>
      <Placemark>
        <name>市民会館</name>
        <address>東京都千代田区丸の内1-9-1</address>
        <styleUrl>#icon-1899-0288D1</styleUrl>
        <ExtendedData><Data name="住所"><value>東京都千代田区丸の内1-9-1</value></Data></ExtendedData>
      </Placemark>
      <Placemark>
        <name>公民館</name>
        <address>東京都千代田区大手町2-2</address>
      </Placemark>
      <Placemark>
        <name>避難経路</name>
        <styleUrl>#line-000000-1200</styleUrl>
        <LineString>
          <tessellate>1</tessellate>
          <coordinates>
            139.7671,35.6812,0
            139.7700,35.6830,0
          </coordinates>
        </LineString>
      </Placemark>
      <Placemark>
        <name>駅の出口</name>
        <MultiGeometry>
          <Point><coordinates>139.7660,35.6810,0</coordinates></Point>
          <Point><coordinates>139.7680,35.6815,0</coordinates></Point>
          <LineString><coordinates>139.7660,35.6810,0 139.7680,35.6815,0</coordinates></LineString>
          <Point><coordinates>139.7690,35.6820,0</coordinates></Point>
        </MultiGeometry>
      </Placemark>
      <Placemark>
        <styleUrl>#icon-1899-0288D1</styleUrl>
        <Point><coordinates>139.7700,35.6830,0</coordinates></Point>
      </Placemark>
      <Placemark>
        <name/>
        <Point><coordinates>139.7710,35.6840,0</coordinates></Point>
      </Placemark>
      <Placemark>
        <name>公園</name>
        <Polygon><outerBoundaryIs><LinearRing><coordinates>139.1,35.1 139.2,35.1 139.2,35.2 139.1,35.1</coordinates></LinearRing></outerBoundaryIs></Polygon>
      </Placemark>
    </Folder>
  </Document>
</kml>
)";

TEST(MapExports, MyMapsGivesEachPointAndCountsThePlacesWithOnlyAnAddress)
{
    CXmlParser parser;
    PointList list;
    ASSERT_EQ(CKmlReader(parser, kJapan, false, {}, "shelters").Read(kMyMaps, list), std::nullopt);
    EXPECT_THAT(Names(list), ::testing::ElementsAre("第一小学校", "駅の出口", "駅の出口", "駅の出口", "shelters 5", ""));
    EXPECT_DOUBLE_EQ(Degrees(list.points[0].longitude), 139.7671248);
    EXPECT_DOUBLE_EQ(Degrees(list.points[0].latitude), 35.6812362);
    EXPECT_EQ(list.points[0].origin, "<Placemark> 1 (9 行目)");
    // The points of one placemark, each where it lies, numbered there.
    EXPECT_DOUBLE_EQ(Degrees(list.points[3].longitude), 139.7690);
    EXPECT_DOUBLE_EQ(Degrees(list.points[3].latitude), 35.6820);
    EXPECT_EQ(list.points[1].origin, "<Placemark> 5 (43 行目) の点 1");
    EXPECT_EQ(list.points[3].origin, "<Placemark> 5 (43 行目) の点 3");
    EXPECT_THAT(Warnings(list), ::testing::ElementsAre(
                                    "名前のない地点が 1 個あります。「shelters 5」のように、ファイルの名前と番号を名前にします",
                                    "住所だけの地点 2 個は座標がないため書き込みません"));
    // The lines, the one of the placemark of points too, are counted; so is the area.
    ASSERT_EQ(list.paths.size(), 2u);
    EXPECT_EQ(list.paths[0].name, "避難経路");
    EXPECT_EQ(list.paths[0].pointCount, 2);
    EXPECT_EQ(list.paths[1].name, "駅の出口");
    EXPECT_EQ(list.skippedAreas, 1);
}

// The export of a table of thousands of addresses, none placed: the count as the user reads it.
TEST(MapExports, CountsThousandsOfAddressOnlyPlacesInOneWarning)
{
    std::string kml = "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n";
    for (int k = 0; k < 2594; ++k) kml += "<Placemark><name>p</name><address>住所 " + std::to_string(k) + "</address></Placemark>\n";
    kml += "<Placemark><name>駅</name><Point><coordinates>139.7,35.6</coordinates></Point></Placemark>\n</Document></kml>";
    CXmlParser parser;
    PointList list;
    ASSERT_EQ(CKmlReader(parser, kJapan).Read(kml, list), std::nullopt);
    EXPECT_EQ(list.points.size(), 1u);
    EXPECT_THAT(Warnings(list), ::testing::ElementsAre("住所だけの地点 2,594 個は座標がないため書き込みません"));
}

TEST(CountText, GroupsTheDigitsByThree)
{
    const struct {
        std::size_t count;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {2594, "2,594"}, {100000, "100,000"}, {1234567, "1,234,567"}};
    for (const auto& c : cases) EXPECT_EQ(CountText(c.count), c.text);
}

// A hiking app's export: the track in gx:Track (all its <when>, then all its <gx:coord>), the
// day's waypoints beside it, and the next day as a KML 2.3 <Track>.
const std::string kHike = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2">
<Document>
  <name>高尾山 2024-05-03</name>
  <Placemark>
    <name>山頂</name>
    <TimeStamp><when>2024-05-03T02:30:00Z</when></TimeStamp>
    <Point><coordinates>139.2436,35.6251,599</coordinates></Point>
  </Placemark>
  <Placemark>
    <name>高尾山ハイキング</name>
    <gx:Track>
      <altitudeMode>absolute</altitudeMode>
      <when>2024-05-03T00:01:02Z</when>
      <when>2024-05-03T00:02:03.500Z</when>
      <when>2024-05-03T09:03:04+09:00</when>
      <gx:coord>139.2436 35.6251 190.5</gx:coord>
      <gx:coord>139.2441 35.6255 201.0</gx:coord>
      <gx:coord>139.2450 35.6260 215.25</gx:coord>
      <ExtendedData/>
    </gx:Track>
  </Placemark>
  <Placemark>
    <gx:MultiTrack>
      <gx:Track><when>2024-05-04T00:00:00Z</when><gx:coord>139.1 35.1 0</gx:coord></gx:Track>
      <gx:Track><when>2024-05-04T01:00:00Z</when><gx:coord>139.2 35.2 0</gx:coord><gx:coord>139.3 35.3 0</gx:coord></gx:Track>
    </gx:MultiTrack>
  </Placemark>
</Document>
</kml>
)";

TEST(MapExports, TracksAreCountedAndReadWithAllPointsWithTheirTimes)
{
    CXmlParser parser;
    PointList counted;
    ASSERT_EQ(CKmlReader(parser, kJapan).Read(kHike, counted), std::nullopt);
    ASSERT_EQ(counted.points.size(), 1u);
    EXPECT_EQ(counted.points[0].name, "山頂");
    ASSERT_EQ(counted.paths.size(), 3u);
    EXPECT_EQ(counted.paths[0].kind, PathKind::track);
    EXPECT_EQ(counted.paths[0].name, "高尾山ハイキング");
    EXPECT_EQ(counted.paths[0].pointCount, 3);
    EXPECT_EQ(counted.paths[1].name, ""); // named by the conversion after the file
    EXPECT_EQ(counted.paths[2].pointCount, 2);

    PointList all;
    ASSERT_EQ(CKmlReader(parser, kJapan, true).Read(kHike, all), std::nullopt);
    ASSERT_EQ(all.points.size(), 7u);
    EXPECT_EQ(all.points[0].name, "山頂");
    const Point& second = all.points[2];
    EXPECT_EQ(second.path, 0);
    EXPECT_EQ(second.pathNumber, 2);
    EXPECT_EQ(second.name, ""); // the conversion names it after its track
    EXPECT_EQ(second.origin, "<Placemark> 2 (10 行目) の点 2");
    EXPECT_DOUBLE_EQ(Degrees(second.longitude), 139.2441);
    EXPECT_DOUBLE_EQ(Degrees(second.latitude), 35.6255);
    EXPECT_EQ(second.time, (PointTime{2024, 5, 3, 9, 2, 3})); // UTC as the local time of +09:00
    EXPECT_EQ(all.points[3].time, (PointTime{2024, 5, 3, 9, 3, 4}));
    EXPECT_EQ(all.points[6].path, 2);
    EXPECT_EQ(all.points[6].pathNumber, 2);
    EXPECT_EQ(all.points[6].time, std::nullopt); // the track gave one time for two points
    EXPECT_EQ(all.points[5].time, (PointTime{2024, 5, 4, 10, 0, 0}));
}

TEST(MapExports, ReadsTheTrackOfKml23AndRefusesATrackPointItCannotRead)
{
    const std::string track = "<kml xmlns=\"http://www.opengis.net/kml/2.3\"><Placemark><name>day 2</name><Track>\n"
                              "<when>2024-05-04T00:00:00Z</when><when>2024-05-04T00:00:10Z</when>\n"
                              "<coord>135.5 34.7 10</coord><coord>135.6 34.8 12</coord>\n"
                              "</Track></Placemark></kml>";
    CXmlParser parser;
    PointList list;
    ASSERT_EQ(CKmlReader(parser, kJapan, true).Read(track, list), std::nullopt);
    ASSERT_EQ(list.points.size(), 2u);
    EXPECT_DOUBLE_EQ(Degrees(list.points[1].latitude), 34.8);
    EXPECT_EQ(list.points[1].time, (PointTime{2024, 5, 4, 9, 0, 10}));
    ASSERT_EQ(list.paths.size(), 1u);
    EXPECT_EQ(list.paths[0].name, "day 2");

    const struct {
        const char* what;
        std::string document;
        ReadFailure message;
    } cases[] = {
        {"a time that is none", "<kml><Placemark><Track><when>yesterday</when><coord>135 34 0</coord></Track></Placemark></kml>",
         "1 行目: <Placemark> 1 (1 行目): <when> が日時ではありません: yesterday"},
        {"a point of one number", "<kml><Placemark><Track>\n<coord>135</coord></Track></Placemark></kml>",
         "2 行目: <Placemark> 1 (1 行目) の点 1: 緯度が数値ではありません: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PointList refused;
        EXPECT_EQ(CKmlReader(parser, kJapan, true).Read(c.document, refused), c.message);
        // Only counted, the track is not read.
        PointList only;
        EXPECT_EQ(CKmlReader(parser, kJapan).Read(c.document, only), std::nullopt);
    }
}

// An export of the map site: nodes with their names in several languages, nodes of ways
// without names, a named node an editor deleted (no position), a way and a relation with names
// of their own.
const std::string kOsm = R"osm(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6" generator="CGImap 0.9.3 (2051 spike-08.openstreetmap.org)" copyright="OpenStreetMap and contributors" attribution="http://www.openstreetmap.org/copyright" license="http://opendatacommons.org/licenses/odbl/1-0/">
 <bounds minlat="35.6790000" minlon="139.7640000" maxlat="35.6830000" maxlon="139.7700000"/>
 <node id="1111" visible="true" version="20" changeset="123" timestamp="2023-01-01T00:00:00Z" user="x" uid="1" lat="35.6812362" lon="139.7671248">
  <tag k="name" v="東京駅"/>
  <tag k="name:en" v="Tokyo Station"/>
  <tag k="railway" v="station"/>
 </node>
 <node id="1112" visible="true" version="1" changeset="1" timestamp="2023-01-01T00:00:00Z" user="x" uid="1" lat="35.6800000" lon="139.7650000"/>
 <node id="1113" visible="true" version="3" changeset="1" timestamp="2023-01-01T00:00:00Z" user="x" uid="1" lat="35.6810000" lon="139.7660000">
  <tag k="amenity" v="cafe"/>
  <tag k="name" v="Cafe &amp; Bar"/>
  <tag k="name:ja" v="カフェ＆バー"/>
 </node>
 <node id="1114" visible="true" version="1" changeset="1" timestamp="2023-01-01T00:00:00Z" user="x" uid="1" lat="35.6820000" lon="139.7690000">
  <tag k="name:ja" v="案内所"/>
 </node>
 <node id="1115" visible="true" version="1" changeset="1" timestamp="2023-01-01T00:00:00Z" user="x" uid="1" lat="35.6821000" lon="139.7691000">
  <tag k="highway" v="crossing"/>
 </node>
 <node id="1116" visible="false" version="2" changeset="2" timestamp="2023-02-01T00:00:00Z" user="x" uid="1">
  <tag k="name" v="閉店した店"/>
 </node>
 <way id="10" visible="true" version="1" changeset="1" timestamp="2023-01-01T00:00:00Z" user="x" uid="1">
  <nd ref="1112"/>
  <nd ref="1113"/>
  <tag k="highway" v="footway"/>
  <tag k="name" v="丸の内仲通り"/>
 </way>
 <relation id="20" visible="true" version="1" changeset="1" timestamp="2023-01-01T00:00:00Z" user="x" uid="1">
  <member type="way" ref="10" role=""/>
  <tag k="type" v="route"/>
  <tag k="name" v="散歩道"/>
 </relation>
</osm>
)osm";

TEST(MapExports, OpenStreetMapGivesItsNamedNodesTheJapaneseNameFirst)
{
    CXmlParser parser;
    PointList list;
    ASSERT_EQ(COsmReader(parser).Read(kOsm, list), std::nullopt);
    EXPECT_EQ(list.source, PointFormat::osm);
    EXPECT_EQ(list.datum, Datum::wgs84);
    EXPECT_THAT(Names(list), ::testing::ElementsAre("東京駅", "カフェ＆バー", "案内所"));
    EXPECT_DOUBLE_EQ(Degrees(list.points[0].latitude), 35.6812362);
    EXPECT_DOUBLE_EQ(Degrees(list.points[0].longitude), 139.7671248);
    EXPECT_EQ(list.points[1].origin, "<node> 3 (10 行目)");
    EXPECT_THAT(Warnings(list), ::testing::ElementsAre("名前のないノード 2 個、座標のないノード 1 個、ウェイ 1 本、リレーション 1 個は"
                                                       "地点ではないため書き込みません (地点にするのは名前のあるノードです)"));
    EXPECT_TRUE(list.paths.empty());
}

TEST(MapExports, OpenStreetMapRefusesWhatItCannotReadNamingTheLine)
{
    const struct {
        const char* what;
        std::string document;
        ReadFailure message;
    } cases[] = {
        {"another root", "<gpx/>", "1 行目: ルート要素が <osm> ではありません: <gpx>"},
        {"a named node of half a position", "<osm>\n<node id=\"1\" lat=\"35\"><tag k=\"name\" v=\"a\"/>\n</node></osm>",
         "3 行目: <node> 1 (2 行目) に lat と lon の属性がありません"},
        {"a latitude off the globe", "<osm>\n<node id=\"1\" lat=\"91\" lon=\"1\"/>\n<node id=\"2\" lat=\"91\" lon=\"1\"><tag k=\"name\" v=\"a\"/></node></osm>",
         "3 行目: <node> 2 (3 行目): 緯度 91 が ±90 度の範囲外です"},
    };
    CXmlParser parser;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PointList list;
        EXPECT_EQ(COsmReader(parser).Read(c.document, list), c.message);
    }
}

// A waypoint or placemark without a <name> is named after its file and its number among the
// file's points, the one warning naming the first; an empty <name/>, as our writers write a point
// without a name, stays empty, so that a point data file comes back through GPX and KML as it
// was; a track point is named by the conversion after its track.
TEST(MapExports, PointsWithoutANameTakeTheFilesNameAndTheirNumber)
{
    const std::string gpx = "<gpx><wpt lat=\"35\" lon=\"139\"><name>a</name></wpt>\n"
                            "<wpt lat=\"35\" lon=\"139\"><sym>icon 3</sym></wpt>\n"
                            "<wpt lat=\"35\" lon=\"139\"><name></name></wpt>\n"
                            "<wpt lat=\"35\" lon=\"139\"/>\n"
                            "<trk><trkseg><trkpt lat=\"35\" lon=\"139\"/></trkseg></trk></gpx>";
    const std::string kml = "<kml><Placemark><name>a</name><Point><coordinates>139,35</coordinates></Point></Placemark>\n"
                            "<Placemark><Point><coordinates>139,35</coordinates></Point></Placemark>\n"
                            "<Placemark><name/><Point><coordinates>139,35</coordinates></Point></Placemark>\n"
                            "<Placemark><Point><coordinates>139,35</coordinates></Point></Placemark></kml>";
    CXmlParser parser;
    PointList fromGpx;
    ASSERT_EQ(CGpxReader(parser, kJapan, true, {}, "walk").Read(gpx, fromGpx), std::nullopt);
    EXPECT_THAT(Names(fromGpx), ::testing::ElementsAre("a", "walk 2", "", "walk 4", ""));
    EXPECT_EQ(fromGpx.points[1].icon, 3);
    PointList fromKml;
    ASSERT_EQ(CKmlReader(parser, kJapan, false, {}, "walk").Read(kml, fromKml), std::nullopt);
    EXPECT_THAT(Names(fromKml), ::testing::ElementsAre("a", "walk 2", "", "walk 4"));
    for (const PointList* list : {&fromGpx, &fromKml})
        EXPECT_THAT(Warnings(*list), ::testing::ElementsAre(
                                         "名前のない地点が 2 個あります。「walk 2」のように、ファイルの名前と番号を名前にします"));

    // Standard input has no file name.
    PointList piped;
    ASSERT_EQ(CKmlReader(parser, kJapan).Read(kml, piped), std::nullopt);
    EXPECT_EQ(piped.points[1].name, "地点 2");
}

} // namespace
} // namespace tavrik

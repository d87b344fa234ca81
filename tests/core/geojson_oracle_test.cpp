// The GeoJSON reader against gpsbabel's reading of the same file: the same points, names and
// coordinates.
#include <gtest/gtest.h>

#include "core/formats/geojson/geojson_reader.h"
#include "core/formats/gpx/gpx_reader.h"
#include "platform/xml/xml_parser.h"
#include "tests/support/command_output.h"

namespace tavrik {
namespace {

// A layer as ogr2ogr and QGIS write it, with a point that has a height, a MultiPoint, a line and
// a point west of Greenwich.
constexpr const char* kLayer = R"({
"type": "FeatureCollection",
"name": "hinanjo",
"crs": { "type": "name", "properties": { "name": "urn:ogc:def:crs:OGC:1.3:CRS84" } },
"features": [
{ "type": "Feature", "properties": { "name": "札幌市役所" }, "geometry": { "type": "Point", "coordinates": [ 141.3544, 43.0621 ] } },
{ "type": "Feature", "properties": { "name": "那覇 \"国際通り\" & <店>" }, "geometry": { "type": "Point", "coordinates": [ 127.6809001, 26.2124, 15.0 ] } },
{ "type": "Feature", "properties": { "name": "鳥居" }, "geometry": { "type": "MultiPoint", "coordinates": [ [ 135.7727, 34.9671 ], [ 135.7728, 34.9672 ] ] } },
{ "type": "Feature", "properties": { "name": "参道" }, "geometry": { "type": "LineString", "coordinates": [ [ 135.1, 34.1 ], [ 135.2, 34.2 ] ] } },
{ "type": "Feature", "properties": { "name": "London" }, "geometry": { "type": "Point", "coordinates": [ -0.1276, 51.5072 ] } }
]
}
)";

TEST(GeoJsonOracle, GpsbabelReadsTheSamePointsNamesAndCoordinates)
{
    if (!testing::HasProgram("gpsbabel")) GTEST_SKIP() << "gpsbabel (Debian package gpsbabel) is not installed";
    testing::CScratchFile file(".geojson");
    ASSERT_TRUE(file.Write(kLayer));
    const testing::CommandResult babel =
        testing::RunCommand("gpsbabel -i geojson -f " + testing::ShellQuote(file.Path()) + " -o gpx -F -");
    ASSERT_EQ(babel.exitCode, 0) << babel.output;

    const CFixedTimeZone utc(0);
    CXmlParser parser;
    PointList theirs;
    ASSERT_EQ(CGpxReader(parser, utc).Read(babel.output, theirs), std::nullopt) << babel.output;
    PointList ours;
    ASSERT_EQ(CGeoJsonReader(utc).Read(kLayer, ours), std::nullopt);

    ASSERT_EQ(ours.points.size(), 5u);
    ASSERT_EQ(theirs.points.size(), ours.points.size()) << babel.output;
    for (std::size_t k = 0; k < ours.points.size(); ++k) {
        SCOPED_TRACE(k);
        // gpsbabel writes 9 decimals, which hold these 7 exactly.
        EXPECT_EQ(theirs.points[k].latitude, ours.points[k].latitude);
        EXPECT_EQ(theirs.points[k].longitude, ours.points[k].longitude);
        // gpsbabel numbers the points of a MultiPoint; ours carry the feature's name.
        if (ours.points[k].origin.find("coordinates[") == std::string::npos) {
            EXPECT_EQ(theirs.points[k].name, ours.points[k].name);
        }
    }
    EXPECT_EQ(ours.points[3].name, "鳥居");
    // gpsbabel makes the line a route; ours counts it, and reads its points when asked, the same
    // positions in the same order after the other points.
    EXPECT_NE(babel.output.find("<rte>"), std::string::npos);
    EXPECT_EQ(ours.skippedLines, 1);
    PointList theirRoute;
    ASSERT_EQ(CGpxReader(parser, utc, true).Read(babel.output, theirRoute), std::nullopt);
    PointList ourLine;
    ASSERT_EQ(CGeoJsonReader(utc, {}, true).Read(kLayer, ourLine), std::nullopt);
    ASSERT_EQ(ourLine.points.size(), 7u);
    ASSERT_EQ(theirRoute.points.size(), ourLine.points.size()) << babel.output;
    for (std::size_t k = 5; k < ourLine.points.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ourLine.points[k].path, 0);
        EXPECT_EQ(theirRoute.points[k].path, 0);
        EXPECT_EQ(theirRoute.points[k].latitude, ourLine.points[k].latitude);
        EXPECT_EQ(theirRoute.points[k].longitude, ourLine.points[k].longitude);
    }
    ASSERT_EQ(ourLine.paths.size(), 1u);
    EXPECT_EQ(ourLine.paths[0].name, "参道");
    EXPECT_EQ(theirRoute.paths[0].name, "参道");
}

} // namespace
} // namespace tavrik

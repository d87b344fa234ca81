// A hiking app's track and an OpenStreetMap export read by ours and by gpsbabel: the same
// positions and times of the track's points, the same positions and names of the named nodes.
#include <gtest/gtest.h>

#include <string>

#include "core/formats/gpx/gpx_reader.h"
#include "core/formats/kml/kml_reader.h"
#include "core/formats/osm/osm_reader.h"
#include "platform/xml/xml_parser.h"
#include "tests/support/command_output.h"

namespace tavrik {
namespace {

const CFixedTimeZone kUtc(0);

// gpsbabel's reading of the file as GPX, read back by our GPX reader with its track points.
PointList Gpsbabel(const std::string& format, const std::string& extension, const std::string& content)
{
    testing::CScratchFile file(extension);
    EXPECT_TRUE(file.Write(content));
    const testing::CommandResult babel =
        testing::RunCommand("gpsbabel -i " + format + " -f " + testing::ShellQuote(file.Path()) + " -o gpx -F -");
    EXPECT_EQ(babel.exitCode, 0) << babel.output;
    CXmlParser parser;
    PointList theirs;
    EXPECT_EQ(CGpxReader(parser, kUtc, true).Read(babel.output, theirs), std::nullopt) << babel.output;
    return theirs;
}

TEST(MapExportsOracle, GpsbabelReadsTheSameTrackPointsAndTimes)
{
    if (!testing::HasProgram("gpsbabel")) GTEST_SKIP() << "gpsbabel (Debian package gpsbabel) is not installed";
    // As a hiking app writes its log: the times, then the positions with their heights.
    std::string kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\">\n"
                      "<Document><name>2024-05-03</name><Placemark><name>高尾山</name>\n<gx:Track>\n"
                      "<altitudeMode>absolute</altitudeMode>\n";
    std::string coords;
    for (int k = 0; k < 40; ++k) {
        kml += "<when>2024-05-03T0" + std::to_string(k / 10) + ":" + std::to_string(k % 6) + std::to_string(k % 10) + ":0" +
               std::to_string(k % 10) + "Z</when>\n";
        coords += "<gx:coord>139." + std::to_string(2400 + k * 7) + " 35." + std::to_string(6200 + k * 3) + " " +
                  std::to_string(190 + k) + ".5</gx:coord>\n";
    }
    kml += coords + "</gx:Track>\n</Placemark></Document></kml>\n";
    const PointList theirs = Gpsbabel("kml", ".kml", kml);
    CXmlParser parser;
    PointList ours;
    ASSERT_EQ(CKmlReader(parser, kUtc, true).Read(kml, ours), std::nullopt);
    ASSERT_EQ(ours.points.size(), 40u);
    ASSERT_EQ(theirs.points.size(), ours.points.size());
    for (std::size_t k = 0; k < ours.points.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(theirs.points[k].latitude, ours.points[k].latitude);
        EXPECT_EQ(theirs.points[k].longitude, ours.points[k].longitude);
        EXPECT_EQ(theirs.points[k].time, ours.points[k].time);
        EXPECT_EQ(ours.points[k].path, 0);
    }
    ASSERT_EQ(theirs.paths.size(), 1u);
    EXPECT_EQ(ours.paths.at(0).name, theirs.paths[0].name);
}

TEST(MapExportsOracle, GpsbabelReadsTheSameNamedNodes)
{
    if (!testing::HasProgram("gpsbabel")) GTEST_SKIP() << "gpsbabel (Debian package gpsbabel) is not installed";
    // An export of the map site: named nodes among the unnamed nodes of a way.
    std::string osm = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<osm version=\"0.6\" generator=\"CGImap 0.9.3\" copyright=\"OpenStreetMap and contributors\">\n"
                      " <bounds minlat=\"35.6\" minlon=\"139.7\" maxlat=\"35.7\" maxlon=\"139.8\"/>\n";
    std::string way = " <way id=\"900\" visible=\"true\" version=\"1\">\n";
    for (int k = 0; k < 30; ++k) {
        const std::string id = std::to_string(100 + k);
        osm += " <node id=\"" + id + "\" visible=\"true\" version=\"2\" timestamp=\"2023-01-01T00:00:00Z\" lat=\"35.6" +
               std::to_string(1000 + k * 37) + "\" lon=\"139.7" + std::to_string(1000 + k * 53) + "\"";
        if (k % 3 == 0) osm += ">\n  <tag k=\"amenity\" v=\"cafe\"/>\n  <tag k=\"name\" v=\"喫茶 " + id + "\"/>\n </node>\n";
        else osm += "/>\n";
        way += "  <nd ref=\"" + id + "\"/>\n";
    }
    osm += way + "  <tag k=\"highway\" v=\"footway\"/>\n </way>\n</osm>\n";
    const PointList theirs = Gpsbabel("osm", ".osm", osm);
    CXmlParser parser;
    PointList ours;
    ASSERT_EQ(COsmReader(parser).Read(osm, ours), std::nullopt);
    ASSERT_EQ(ours.points.size(), 10u);
    // gpsbabel gives every node, those without a name named by their id.
    std::vector<const Point*> named;
    for (const Point& p : theirs.points)
        if (p.path < 0 && !p.name.starts_with("osm-id")) named.push_back(&p);
    ASSERT_EQ(named.size(), ours.points.size());
    for (std::size_t k = 0; k < ours.points.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(named[k]->name, ours.points[k].name);
        EXPECT_EQ(named[k]->latitude, ours.points[k].latitude);
        EXPECT_EQ(named[k]->longitude, ours.points[k].longitude);
    }
}

} // namespace
} // namespace tavrik

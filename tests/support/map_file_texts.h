/*
 * Builds KML, GPX, CSV and GeoJSON documents in memory from the same kind of place list, so that
 * one set of places can be given in each format. Coordinates all pass through one formatter, which
 * keeps them equal across the formats. Names go in as they stand, so callers must pick ones
 * without markup characters, commas, quotes or backslashes. An empty list still gives the frame of
 * a document, without places.
 */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tavrik::testing {

// Small map files as the tests of the windows write them.

struct MapPlace {
    std::string name;
    double lat = 0.0;
    double lon = 0.0;
};

inline std::string DegreesLiteral(double degrees)
{
    char text[32];
    // Seven decimals keep about a centimetre, and %f never switches to an exponent: 35.5 becomes
    // 35.5000000.
    std::snprintf(text, sizeof text, "%.7f", degrees);
    return text;
}

inline std::string KmlText(const std::vector<MapPlace>& places)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n";
    // KML wants the longitude first, the reverse of the order in MapPlace.
    for (const MapPlace& p : places)
        text += "<Placemark><name>" + p.name + "</name><Point><coordinates>" + DegreesLiteral(p.lon) + "," +
                DegreesLiteral(p.lat) + ",0</coordinates></Point></Placemark>\n";
    return text + "</Document></kml>\n";
}

// `count` placemarks "地点 1", "地点 2", ... around Tokyo.
inline std::string KmlOfCount(int count)
{
    std::vector<MapPlace> places;
    // Each place lies 0.001 degrees further north and east, so no two coincide: the third is at
    // 35.002, 139.002.
    for (int i = 0; i < count; ++i) places.push_back({"地点 " + std::to_string(i + 1), 35.0 + i * 0.001, 139.0 + i * 0.001});
    return KmlText(places);
}

// Waypoints, and a track of `trackPoints` points without names when it has any.
inline std::string GpxText(const std::vector<MapPlace>& waypoints, int trackPoints = 0)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                       "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    for (const MapPlace& p : waypoints)
        text += "<wpt lat=\"" + DegreesLiteral(p.lat) + "\" lon=\"" + DegreesLiteral(p.lon) + "\"><name>" + p.name +
                "</name></wpt>\n";
    // With no track points the whole trk element is left out, not written empty.
    if (trackPoints > 0) {
        text += "<trk><name>散歩</name><trkseg>\n";
        for (int i = 0; i < trackPoints; ++i)
            text += "<trkpt lat=\"" + DegreesLiteral(35.5 + i * 0.0001) + "\" lon=\"" + DegreesLiteral(139.5 + i * 0.0001) +
                    "\"></trkpt>\n";
        text += "</trkseg></trk>\n";
    }
    return text + "</gpx>\n";
}

inline std::string CsvText(const std::vector<MapPlace>& places)
{
    std::string text = "name,lat,lon\r\n";
    for (const MapPlace& p : places) text += p.name + "," + DegreesLiteral(p.lat) + "," + DegreesLiteral(p.lon) + "\r\n";
    return text;
}

inline std::string GeoJsonText(const std::vector<MapPlace>& places)
{
    std::string text = "{\"type\":\"FeatureCollection\",\"features\":[";
    // The comma goes before each feature but the first, since JSON allows none after the last.
    // Here too the longitude comes first.
    for (std::size_t k = 0; k < places.size(); ++k)
        text += std::string(k ? "," : "") + "{\"type\":\"Feature\",\"properties\":{\"name\":\"" + places[k].name +
                "\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[" + DegreesLiteral(places[k].lon) + "," +
                DegreesLiteral(places[k].lat) + "]}}";
    return text + "]}\n";
}

} // namespace tavrik::testing

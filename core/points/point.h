#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/formats/point_format.h"
#include "core/points/point_time.h"

namespace tavrik {

// The datum a list's coordinates are in. Point data and memory point files do not say; the
// map formats are WGS 84.
enum class Datum { unknown, tokyo, wgs84 };

// A point as the formats carry it. What a format lacks stays empty.
struct Point {
    // In 1/2048 arc-second, the point data file's unit, east and north positive. Kept as a
    // double so that a reader of decimal degrees loses nothing before a datum shift; whole
    // counts from the binary formats are exact.
    double longitude = 0.0;
    double latitude = 0.0;
    std::string name; // UTF-8
    // The name as its binary source holds it, written back unchanged to a point data file:
    // the code page 932 bytes of a memory point file, the two-byte units of a point record.
    std::optional<std::string> cp932Name;
    std::optional<std::string> jisName;
    // The memory point file's DMS texts, from which a point record takes its coordinates when
    // converting, as the direct conversion does.
    std::optional<std::string> longitudeDms;
    std::optional<std::string> latitudeDms;
    std::optional<int> icon;
    std::optional<std::uint16_t> voiceCode;
    std::optional<PointTime> time; // local time
    std::optional<std::uint32_t> checksum; // a point record's, for the listings
    int record = -1;    // the record index in a binary source
    std::string origin; // where the point came from, for messages: "レコード 3", "5 行目", "<wpt> 2"
    // A point of a track, route or line: its index in PointList::paths and its number there
    // from 1; -1 and 0 for a waypoint.
    int path = -1;
    int pathNumber = 0;
    // Its number among the points its reader read, from 1, where a keeper kept only some of them
    // (CPointKeeper); 0: its place in the list tells it.
    std::size_t readNumber = 0;
};

enum class PathKind { track, route, line };

// A track, route or line of a map file, counted whether or not its points are read.
struct PointPath {
    PathKind kind = PathKind::track;
    std::string name; // its own (<trk><name>, the <Placemark>'s), or empty
    int pointCount = 0;
    // Of a first reading for a conversion of every track and route point (PathReading): its
    // points the device holds, counted without being kept; the length of the walk through them
    // in the device's datum (StepAlong); and the number among the points its reader asked of
    // the first of them, which orders the paths as their points would come in the list.
    std::size_t surveyed = 0;
    double surveyedLength = 0.0;
    std::uint64_t surveyedFrom = 0;
};

// The warnings of a reader that a front end adds its own way out to, by the means it offers
// (an option, a control); every other warning is told by its message alone.
enum class FileWarningKind {
    content,      // the message says it all
    noNameColumn, // a table has no column of names, which can be named
};

// A problem a reader found in its file that does not stop it (a point data file's check).
struct PointFileProblem {
    int record;          // -1 for the file as a whole or its header
    std::string field;   // a fixed key: "size", "header", "flag", "checksum", ...
    std::size_t offset;  // of the first byte concerned
    std::string message; // in words of no front end
    FileWarningKind kind = FileWarningKind::content;
};

struct PointList {
    PointFormat source = PointFormat::pnt;
    Datum datum = Datum::unknown;
    std::vector<Point> points;
    std::vector<int> ignoredRecords;           // in use after the first unused record, left out
    std::vector<PointFileProblem> problems;    // a point data file's check; empty when valid
    std::vector<PointFileProblem> warnings;    // what a valid file may hold but a device may not show
    std::uint64_t fileSize = 0;
    // Shapes of a map file that are no points, passed over by its reader, so that a file
    // without points can say what it holds: lines and areas (polygons), each part counted.
    int skippedLines = 0;
    int skippedAreas = 0;
    // The tracks, routes and lines of a map file with their point counts (GPX, KML).
    std::vector<PointPath> paths;
    // Points a map reader counted without keeping them (PointKeeping): those the device holds,
    // beyond the limit it was given or farther than it was to keep; those it cannot hold (the
    // first of which are kept); and those that repeat an earlier point, with the names of the
    // first few.
    std::size_t unkeptPoints = 0;
    std::size_t unkeptOutside = 0;
    std::size_t unkeptRepeats = 0;
    std::vector<std::string> repeatNames;
};

} // namespace tavrik

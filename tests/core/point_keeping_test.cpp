// The map readers keep only what a conversion can write: the conversion of what one kept and
// counted says and writes exactly what the conversion of every point does, for the options that
// decide how many are kept; and the quick range test agrees with the shift and the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <cmath>

#include "core/conversion/conversion_phases.h"
#include "core/conversion/map_conversion.h"
#include "core/formats/format_table.h"
#include "core/conversion/path_reading.h"
#include "core/formats/geojson/geojson_reader.h"
#include "core/formats/gpx/gpx_reader.h"
#include "core/formats/kml/kml_reader.h"
#include "core/formats/osm/osm_reader.h"
#include "core/geo/great_circle.h"
#include "core/geo/tokyo_datum.h"
#include "core/formats/pnt/pnt_writer.h"
#include "core/geo/coordinate_degrees.h"
#include "core/geo/datum_shift.h"
#include "platform/xml/xml_parser.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/recording_sink.h"

namespace tavrik {
namespace {

// The offset is in minutes, so this is UTC+9.
const CFixedTimeZone kJapan(9 * 60);

// `count` points in Japan, with those at `outside` in the west of Europe: GPX waypoints; KML
// placemarks, every fifth of two points, its fields after its point and before it in turn; the
// named nodes of OpenStreetMap among nodes without a name.
std::string Document(PointFormat format, int count, const std::vector<int>& outside)
{
    const auto position = [&](int i) {
        const bool west = std::find(outside.begin(), outside.end(), i) != outside.end();
        return std::pair{std::to_string(35 + i * 0.001), std::string(west ? "-1.5" : "139.5")};
    };
    const auto time = [](int i) { return "2020-01-0" + std::to_string(1 + i % 9) + "T00:00:00Z"; };
    std::string text;
    if (format == PointFormat::gpx) {
        text = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
        for (int i = 0; i < count; ++i) {
            const auto [lat, lon] = position(i);
            text += "<wpt lat=\"" + lat + "\" lon=\"" + lon + "\"><name>p" + std::to_string(i) + "</name><time>" + time(i) +
                    "</time></wpt>\n";
        }
        return text + "</gpx>\n";
    }
    if (format == PointFormat::kml) {
        text = "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n";
        for (int i = 0; i < count; ++i) {
            const auto point = [&](int k) {
                const auto [lat, lon] = position(k);
                return "<Point><coordinates>" + lon + "," + lat + "</coordinates></Point>";
            };
            const std::string fields = "<name>p" + std::to_string(i) + "</name><TimeStamp><when>" + time(i) + "</when></TimeStamp>";
            std::string geometry = point(i);
            if (i % 5 == 3 && i + 1 < count) geometry = "<MultiGeometry>" + point(i) + point(i + 1) + "</MultiGeometry>", ++i;
            text += "<Placemark>" + (i % 2 ? fields + geometry : geometry + fields) + "</Placemark>\n";
        }
        return text + "</Document></kml>\n";
    }
    text = "<osm version=\"0.6\">\n";
    for (int i = 0; i < count; ++i) {
        const auto [lat, lon] = position(i);
        text += "<node id=\"" + std::to_string(2 * i) + "\" lat=\"" + lat + "\" lon=\"" + lon + "\"><tag k=\"name\" v=\"p" +
                std::to_string(i) + "\"/></node>\n<node id=\"" + std::to_string(2 * i + 1) + "\" lat=\"" + lat + "\" lon=\"" + lon +
                "\"/>\n";
    }
    return text + "</osm>\n";
}

// What one conversion said and wrote, flattened to plain values so that two runs can be compared
// field by field. The count of kept points is the one value in which the runs may differ.
struct Outcome {
    ConversionRefusal refusal;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::size_t written;
    std::size_t outside;
    std::string bytes;
    std::size_t kept; // points the reader kept
};

Outcome Convert(PointFormat format, const std::string& document, const ConversionOptions& options, const PointKeeping& keeping)
{
    CXmlParser parser;
    std::vector<ConversionInput> inputs(1);
    inputs[0].name = "a.map";
    std::optional<ReadFailure> failure;
    if (format == PointFormat::gpx) failure = CGpxReader(parser, kJapan, options.allPoints, keeping).Read(document, inputs[0].list);
    if (format == PointFormat::kml) failure = CKmlReader(parser, kJapan, options.allPoints, keeping).Read(document, inputs[0].list);
    if (format == PointFormat::osm) failure = COsmReader(parser, keeping).Read(document, inputs[0].list);
    EXPECT_EQ(failure, std::nullopt);
    const std::size_t kept = inputs[0].list.points.size();
    testing::CRecordingSink sink;
    testing::CFixedClock clock;
    const PointDataConversion c = ConvertToPointData(inputs, "out.PNT", options, sink, clock);
    Outcome outcome{c.refusal.kind, {}, {}, c.written.size(), c.outsideCount, c.bytes, kept};
    if (c.refusal.kind != ConversionRefusal::none) outcome.errors.push_back(c.refusal.file + ": " + c.refusal.text);
    for (const ConversionMessage& m : c.errors) outcome.errors.push_back(m.file + ": " + m.text);
    for (const ConversionMessage& m : c.warnings) outcome.warnings.push_back(m.file + ": " + m.text);
    return outcome;
}

TEST(PointKeepingTest, ConvertsWhatItKeptAsItWouldConvertEveryPointAndKeepsLittle)
{
    const struct {
        const char* what;
        int count;
        std::vector<int> outside;
        std::optional<int> first;
        bool skipOutside;
        std::size_t keptAtMost;
    } cases[] = {
        {"too many", 600, {}, std::nullopt, false, 250},
        {"the first of many", 600, {}, 20, false, 20},
        {"as many as fit", 250, {}, std::nullopt, false, 250},
        {"one outside beyond what fits", 600, {400}, 20, false, 21},
        {"several outside beyond what fits", 600, {5, 400, 401, 590}, 20, false, 21},
        {"several outside, too many", 600, {400, 401}, std::nullopt, false, 251},
        {"outside left out, the first of many", 600, {3, 30, 300, 301, 302}, 20, true, 23},
        {"outside left out, too many", 600, {300, 301}, std::nullopt, true, 252},
        {"outside left out among few", 40, {1, 2, 3, 4, 5}, 20, true, 23},
        {"all outside, left out", 30, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                       23, 24, 25, 26, 27, 28, 29},
         std::nullopt, true, 3},
    };
    for (const PointFormat format : {PointFormat::gpx, PointFormat::kml, PointFormat::osm})
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(static_cast<int>(format));
        for (const Datum datum : {Datum::tokyo, Datum::wgs84}) {
            ConversionOptions options;
            options.datum = datum;
            options.first = c.first;
            options.skipOutside = c.skipOutside;
            const std::string document = Document(format, c.count, c.outside);
            const Outcome all = Convert(format, document, options, {});
            const Outcome kept = Convert(format, document, options, KeepingFor(options));
            EXPECT_EQ(kept.refusal, all.refusal);
            EXPECT_EQ(kept.errors, all.errors);
            EXPECT_EQ(kept.warnings, all.warnings);
            EXPECT_EQ(kept.written, all.written);
            EXPECT_EQ(kept.outside, all.outside);
            EXPECT_EQ(kept.bytes, all.bytes);
            EXPECT_EQ(all.kept, static_cast<std::size_t>(c.count));
            EXPECT_LE(kept.kept, c.keptAtMost);
        }
    }
}

TEST(PointKeepingTest, KeepsEveryPointOfTracksAndRoutes)
{
    ConversionOptions options;
    options.datum = Datum::tokyo;
    options.allPoints = true;
    // A default PointKeeping carries the limit that stands for keeping everything, so the
    // expectation needs no number of its own.
    EXPECT_EQ(KeepingFor(options).limit, PointKeeping{}.limit);
    // allPoints is still set from above, so even first = 10 must not lower the limit.
    options.spread = true;
    options.first = 10;
    EXPECT_EQ(KeepingFor(options).limit, PointKeeping{}.limit);
}

// Near every edge of the device's range and of the globe, where the datum shift can carry a
// point across, and well inside: the quick test says what the shift and the record's test say.
TEST(PointKeepingTest, TellsTheDeviceRangeAsTheShiftAndTheRecordDo)
{
    const std::vector<double> latitudes = {-0.03, -0.01, -0.001, 0.0, 0.001, 0.01, 0.03, 0.05, 0.06, 1.0, 35.0,
                                           74.9,  75.0,  75.1,   80.0, 89.9, 89.99, 90.0, 90.01};
    const std::vector<double> longitudes = {-0.2, -0.05, -0.01, 0.0, 0.005, 0.02, 0.1, 0.11, 1.0, 139.7,
                                            179.8, 179.9, 179.95, 179.99, 180.0, 180.02};
    int tested = 0;
    for (const Datum from : {Datum::wgs84, Datum::tokyo}) {
        for (const Datum device : {Datum::tokyo, Datum::wgs84, Datum::unknown}) {
            for (const double lat : latitudes) {
                for (const double lon : longitudes) {
                    PointList list;
                    // Set before the shift, which takes the datum of the list as its starting
                    // point.
                    list.datum = from;
                    Point p;
                    p.latitude = lat * kFineCountsPerDegree;
                    p.longitude = lon * kFineCountsPerDegree;
                    // The list gets a copy, so the shift changes list.points[0] and leaves p as it
                    // was. The quick test needs the unshifted point together with both datums,
                    // while the record's test needs the shifted one.
                    list.points.push_back(p);
                    ShiftToDatum(list, device);
                    EXPECT_EQ(FitsDeviceRange(p, from, device), FitsPointRecord(list.points[0]))
                        << lat << ", " << lon << " from " << static_cast<int>(from) << " to " << static_cast<int>(device);
                    ++tested;
                }
            }
        }
    }
    // Fails if an emptied list or datum set ever left the loops without a case; as they stand they
    // run 2 * 3 * 19 * 16 = 1824 times.
    EXPECT_GT(tested, 0);
}

// A point of the files below: its name and WGS 84 position.
struct Spot {
    std::string name;
    double lat;
    double lon;
};

constexpr LatLon kStation{34.702485, 135.495951};

// `count` places around the station, some 30 km across, in the order `order` gives: every
// seventh a repeat of an earlier one (its name, some metres off), every 23rd a place of its own
// under a name used before, every 50th west of Greenwich, outside the device's range.
enum class Order { asMade, farthestFirst, nearestFirst };
std::vector<Spot> Spots(unsigned seed, int count, Order order)
{
    std::uint32_t state = seed;
    const auto next = [&] { return (state = state * 1664525u + 1013904223u) / 4294967296.0; };
    std::vector<Spot> spots;
    for (int k = 0; k < count; ++k) {
        if (k % 7 == 6) {
            const Spot& earlier = spots[static_cast<std::size_t>(next() * static_cast<double>(spots.size()))];
            spots.push_back({earlier.name, earlier.lat + (next() - 0.5) * 0.0002, earlier.lon + (next() - 0.5) * 0.0002});
            continue;
        }
        const std::string name = k % 23 == 22 ? spots[static_cast<std::size_t>(k / 2)].name : "避難所" + std::to_string(k);
        spots.push_back({name, kStation.lat + (next() - 0.5) * 0.3, k % 50 == 49 ? -1.5 : kStation.lon + (next() - 0.5) * 0.3});
    }
    if (order != Order::asMade) {
        std::stable_sort(spots.begin(), spots.end(), [&](const Spot& a, const Spot& b) {
            const double da = GreatCircleMetres(kStation, {a.lat, a.lon});
            const double db = GreatCircleMetres(kStation, {b.lat, b.lon});
            return order == Order::farthestFirst ? da > db : da < db;
        });
    }
    return spots;
}

std::string GpxOf(const std::vector<Spot>& spots)
{
    std::string gpx = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    for (const Spot& s : spots)
        gpx += "<wpt lat=\"" + MapDegreesText(s.lat) + "\" lon=\"" + MapDegreesText(s.lon) + "\"><name>" + s.name + "</name></wpt>\n";
    return gpx + "</gpx>\n";
}

std::string CsvOf(const std::vector<Spot>& spots)
{
    std::string csv = "name,lat,lon\n";
    for (const Spot& s : spots) csv += s.name + "," + MapDegreesText(s.lat) + "," + MapDegreesText(s.lon) + "\n";
    return csv;
}

std::string KmlOf(const std::vector<Spot>& spots)
{
    std::string kml = "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n";
    for (const Spot& s : spots)
        kml += "<Placemark><name>" + s.name + "</name><Point><coordinates>" + MapDegreesText(s.lon) + "," +
               MapDegreesText(s.lat) + "</coordinates></Point></Placemark>\n";
    return kml + "</Document></kml>\n";
}

// A point without a name has no "name" at all, which the reader names after the file.
std::string GeoJsonOf(const std::vector<Spot>& spots)
{
    std::string json = R"({"type":"FeatureCollection","features":[)";
    for (std::size_t k = 0; k < spots.size(); ++k) {
        const Spot& s = spots[k];
        json += std::string(k ? "," : "") + R"({"type":"Feature","properties":{)" +
                (s.name.empty() ? "" : R"("name":")" + s.name + "\"") + R"(},"geometry":{"type":"Point","coordinates":[)" +
                MapDegreesText(s.lon) + "," + MapDegreesText(s.lat) + "]}}";
    }
    return json + "]}";
}

// A point data file of the spots in range, in the device's datum.
std::string PntOf(const std::vector<Spot>& spots, Datum device)
{
    PointList list;
    for (const Spot& s : spots) {
        if (s.lon < 0 || list.points.size() == static_cast<std::size_t>(kPntRecordCount)) continue;
        const LatLon at = device == Datum::tokyo ? Wgs84ToTokyo({s.lat, s.lon}) : LatLon{s.lat, s.lon};
        Point p;
        p.name = s.name;
        p.latitude = at.lat * kFineCountsPerDegree;
        p.longitude = at.lon * kFineCountsPerDegree;
        list.points.push_back(p);
    }
    testing::CRecordingSink sink;
    testing::CFixedClock clock;
    return CPntWriter(sink, clock, {}).Write(list).bytes;
}

struct InputFile {
    PointFormat format;
    std::string name;
    std::string bytes;
};

struct Choice {
    ConversionRefusal refusal;
    std::string refusalText;
    std::vector<std::string> warnings;
    std::vector<std::string> written; // the names in the order written
    std::string bytes;
    std::size_t outside;
    std::size_t repeats;
    std::vector<std::string> repeatNames;
    std::optional<double> farthest;
    std::size_t notWritten;
    std::vector<std::size_t> kept; // by each input's reader
};

// The inputs read in order through the readers of the format table, under `keeping`, each list
// finished as the conversion's reading finishes it, then converted.
Choice ChooseFrom(const std::vector<InputFile>& files, const ConversionOptions& options, const PointKeeping& keeping)
{
    CXmlParser parser;
    std::vector<ConversionInput> inputs;
    Choice choice{};
    for (const InputFile& file : files) {
        FormatSettings settings{&kJapan, &parser, false, {}};
        settings.reading.keeping = keeping;
        settings.reading.fileName = file.name;
        ConversionInput input;
        input.name = file.name;
        EXPECT_EQ(FormatRowOf(file.format).reader(settings)->Read(file.bytes, input.list), std::nullopt);
        FinishKeeping(input.list, keeping);
        choice.kept.push_back(input.list.points.size());
        inputs.push_back(std::move(input));
    }
    testing::CRecordingSink sink;
    testing::CFixedClock clock;
    const PointDataConversion c = ConvertToPointData(inputs, "out.PNT", options, sink, clock);
    choice.refusal = c.refusal.kind;
    choice.refusalText = c.refusal.file + ": " + c.refusal.text;
    for (const ConversionMessage& m : c.warnings) choice.warnings.push_back(m.file + ": " + m.text);
    for (const std::size_t k : c.written) choice.written.push_back(c.points[k].point.name);
    choice.bytes = c.bytes;
    choice.outside = c.outsideCount;
    choice.repeats = c.selection.repeats;
    choice.repeatNames = c.selection.repeatNames;
    choice.farthest = c.selection.farthestMetres;
    choice.notWritten = c.selection.notWritten;
    return choice;
}

// Nearest first, within a distance, without repeats: what the readers keep converts as every
// point does (the same file, the same refusal with the same counts, the same summaries), for
// points in any order, across inputs of every reader and both datums, and they keep no more
// than fits.
TEST(PointKeepingTest, ChoosesTheNearestAndTheRepeatsAsEveryPointWould)
{
    const std::vector<Spot> spots = Spots(7, 900, Order::asMade);
    const std::vector<Spot> few(spots.begin(), spots.begin() + 60);
    const std::vector<Spot> again(spots.begin() + 100, spots.begin() + 400); // repeats of the first file
    std::vector<Spot> unnamed = again; // rows of a table without a name: named by the file and their row
    for (std::size_t k = 0; k < unnamed.size(); k += 3) unnamed[k].name.clear();
    std::vector<Spot> blanks(spots.begin(), spots.begin() + 40); // names of blanks only, numbered later, at one place
    for (std::size_t k = 0; k < blanks.size(); k += 4) blanks[k] = {"  ", kStation.lat, kStation.lon};
    std::vector<Spot> ties; // 300 places of their own at three positions: distances tie
    for (int k = 0; k < 300; ++k) ties.push_back({"t" + std::to_string(k), kStation.lat + (k % 3) * 0.001, kStation.lon});
    struct Case {
        const char* what;
        ConversionOptions options;
        std::vector<std::vector<Spot>> files; // a GPX, a CSV, a KML and a GeoJSON in turn
        bool pntFirst = false;                // a point data file of the first file's spots before them
    };
    const Case cases[] = {
        {"the nearest of many, as made", {.skipOutside = true, .place = kStation}, {spots}},
        {"the nearest, the farthest read first", {.skipOutside = true, .place = kStation}, {Spots(7, 900, Order::farthestFirst)}},
        {"the nearest, the nearest read first", {.skipOutside = true, .place = kStation}, {Spots(7, 900, Order::nearestFirst)}},
        {"ties, in the order read", {.first = 150, .dropDuplicates = true, .place = kStation}, {ties}},
        {"the first 20 of the nearest, outside refused", {.first = 20, .place = kStation}, {spots}},
        {"within 5 km", {.skipOutside = true, .place = kStation, .withinMetres = 5000}, {spots}},
        {"within 5 km, outside farther", {.place = kStation, .withinMetres = 5000}, {spots}},
        {"within 50 m: nothing", {.skipOutside = true, .place = kStation, .withinMetres = 50}, {spots}},
        {"repeats, too many left", {.skipOutside = true, .dropDuplicates = true}, {spots}},
        {"repeats, the first 30", {.first = 30, .skipOutside = true, .dropDuplicates = true}, {spots}},
        {"repeats and the nearest", {.skipOutside = true, .dropDuplicates = true, .place = kStation}, {spots}},
        {"repeats, the nearest within 8 km, farthest first",
         {.first = 100, .skipOutside = true, .dropDuplicates = true, .place = kStation, .withinMetres = 8000},
         {Spots(7, 900, Order::farthestFirst)}},
        {"unnamed rows, the nearest", {.first = 40, .skipOutside = true, .place = kStation}, {few, unnamed}},
        {"unnamed rows, the first without repeats", {.first = 40, .skipOutside = true, .dropDuplicates = true}, {few, unnamed}},
        {"unnamed features, the nearest", {.first = 40, .skipOutside = true, .place = kStation}, {few, few, few, unnamed}},
        {"unnamed features, the first without repeats", {.first = 40, .skipOutside = true, .dropDuplicates = true},
         {few, few, few, unnamed}},
        {"names of blanks only, numbered after the repeats", {.skipOutside = true, .dropDuplicates = true}, {blanks}},
        {"repeats across files of every reader", {.skipOutside = true, .dropDuplicates = true, .place = kStation},
         {few, again, few, again}},
        {"repeats of a point data file's, which fit once left out", {.skipOutside = true, .dropDuplicates = true},
         {std::vector<Spot>(spots.begin() + 200, spots.begin() + 250), std::vector<Spot>(spots.begin() + 190, spots.begin() + 260)},
         true},
        {"a point data file and its map", {.skipOutside = true, .dropDuplicates = true, .place = kStation, .withinMetres = 9000},
         {few, again}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Datum datum : {Datum::tokyo, Datum::wgs84}) {
            SCOPED_TRACE(datum == Datum::tokyo ? "tokyo" : "wgs84");
            ConversionOptions options = c.options;
            options.datum = datum;
            std::vector<InputFile> files;
            if (c.pntFirst) files.push_back({PointFormat::pnt, "device.PNT", PntOf(c.files.front(), datum)});
            constexpr PointFormat kFormats[] = {PointFormat::gpx, PointFormat::csv, PointFormat::kml, PointFormat::geojson};
            for (std::size_t f = 0; f < c.files.size(); ++f) {
                const PointFormat format = kFormats[f % 4];
                const std::string bytes = format == PointFormat::gpx   ? GpxOf(c.files[f])
                                          : format == PointFormat::csv ? CsvOf(c.files[f])
                                          : format == PointFormat::kml ? KmlOf(c.files[f])
                                                                       : GeoJsonOf(c.files[f]);
                files.push_back({format, "m" + std::to_string(f), bytes});
            }
            const Choice all = ChooseFrom(files, options, {});
            const Choice kept = ChooseFrom(files, options, KeepingFor(options));
            EXPECT_EQ(kept.refusal, all.refusal);
            EXPECT_EQ(kept.refusalText, all.refusalText);
            EXPECT_EQ(kept.warnings, all.warnings);
            EXPECT_EQ(kept.written, all.written);
            EXPECT_TRUE(kept.bytes == all.bytes);
            EXPECT_EQ(kept.outside, all.outside);
            EXPECT_EQ(kept.repeats, all.repeats);
            EXPECT_EQ(kept.repeatNames, all.repeatNames);
            EXPECT_EQ(kept.farthest, all.farthest);
            EXPECT_EQ(kept.notWritten, all.notWritten);
            for (const std::size_t n : kept.kept) EXPECT_LE(n, PointsThatFit(options) + 3); // and the first few outside
        }
    }
}

// A reader of points in the worst order for a keeper of the nearest (each nearer than all
// before it) or of repeats (each a repeat), appending each point at once or, as a placemark's,
// five at a time: the list it appends to never holds much more than fits, and ends with what a
// selection of every point keeps.
TEST(PointKeepingTest, HoldsLittleMoreThanFitsWhileReadingInTheWorstOrder)
{
    const struct {
        const char* what;
        bool ordered;
        bool repeats;
        bool nearer; // each point nearer than the one before; else each a repeat of the first
        std::size_t batch;
        std::vector<std::string> kept;
    } cases[] = {
        {"each nearer", true, false, true, 1, {"p9997", "p9998", "p9999"}},
        {"each nearer, five at a time", true, false, true, 5, {"p9997", "p9998", "p9999"}},
        {"each nearer, repeats told", true, true, true, 1, {"p9997", "p9998", "p9999"}},
        {"each nearer, repeats told, five at a time", true, true, true, 5, {"p9997", "p9998", "p9999"}},
        {"each a repeat", false, true, false, 1, {"p"}},
        {"each a repeat, five at a time", false, true, false, 5, {"p"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PointKeeping keeping;
        keeping.limit = 3;
        keeping.outsideLimit = 1;
        if (c.ordered) keeping.place = kStation;
        if (c.repeats) keeping.repeats = std::make_shared<MergeRepeats>();
        PointList list;
        list.datum = Datum::wgs84;
        std::size_t most = 0;
        {
            CPointKeeper keeper(keeping, list);
            std::vector<Point> placemark;
            for (int k = 0; k < 10000; ++k) {
                Point p;
                p.latitude = (kStation.lat + (c.nearer ? (10000 - k) * 1e-4 : 0.0)) * kFineCountsPerDegree;
                p.longitude = kStation.lon * kFineCountsPerDegree;
                if (keeper.Keeps(p)) {
                    p.name = c.nearer ? "p" + std::to_string(k) : "p";
                    placemark.push_back(p);
                }
                if ((k + 1) % c.batch != 0) continue;
                for (Point& kept : placemark) list.points.push_back(std::move(kept));
                placemark.clear();
                most = std::max(most, list.points.size());
            }
        }
        FinishKeeping(list, keeping);
        std::vector<std::string> names;
        for (const Point& p : list.points) names.push_back(p.name);
        EXPECT_EQ(names, c.kept);
        EXPECT_LE(most, 64u + 3u + c.batch); // what fits, those made way for until they are closed up, those read
        EXPECT_EQ(list.unkeptPoints + list.unkeptRepeats + list.points.size(), 10000u);
    }
}

} // namespace
} // namespace tavrik

namespace tavrik {
namespace {

// A map file of waypoints and paths: two tracks and a route in GPX (one walk standing still
// often, a point of a bad icon, a point in the west of Europe with `outside`), a line, a
// gx:Track and a line beside a point in KML, a LineString and a MultiLineString in GeoJSON;
// `count` points on each path, a waypoint of blanks only among the waypoints.
std::string PathDocument(PointFormat format, int count, bool outside)
{
    const auto at = [&](int path, int i) {
        const bool standing = path == 0 && i % 3 != 0;
        const double step = (standing ? i - i % 3 : i) * 0.0003 + path * 0.01;
        const bool west = outside && path == 1 && (i == 2 || i == count - 3);
        return std::pair{std::to_string(35 + step), west ? std::string("-1.5") : std::to_string(139 + step * 0.7)};
    };
    std::string text;
    if (format == PointFormat::gpx) {
        text = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
               "<wpt lat=\"35.5\" lon=\"139.5\"><name>a</name></wpt><wpt lat=\"35.6\" lon=\"139.6\"><name> </name></wpt>\n";
        if (outside) text += "<wpt lat=\"51.5\" lon=\"-0.1\"><name>London</name></wpt>\n";
        for (int path = 0; path < 3; ++path) {
            text += path == 2 ? "<rte><name>R</name>" : "<trk><name>T" + std::to_string(path) + "</name><trkseg>";
            for (int i = 0; i < count; ++i) {
                const auto [lat, lon] = at(path, i);
                const std::string element = path == 2 ? "rtept" : "trkpt";
                text += "<" + element + " lat=\"" + lat + "\" lon=\"" + lon + "\"><time>2020-01-01T00:00:0" + std::to_string(i % 10) +
                        "Z</time>" + (path == 1 && i == count / 2 ? "<sym>icon 999</sym>" : "") + "</" + element + ">\n";
            }
            text += path == 2 ? "</rte>\n" : "</trkseg></trk>\n";
        }
        return text + "<wpt lat=\"35.7\" lon=\"139.7\"><name>b</name></wpt></gpx>\n";
    }
    if (format == PointFormat::kml) {
        const auto tuples = [&](int path) {
            std::string line;
            for (int i = 0; i < count; ++i) line += at(path, i).second + "," + at(path, i).first + " ";
            return line;
        };
        text = "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\"><Document>\n"
               "<Placemark><name>a</name><Point><coordinates>139.5,35.5</coordinates></Point></Placemark>\n"
               "<Placemark><name>line</name><LineString><coordinates>" + tuples(0) + "</coordinates></LineString></Placemark>\n"
               "<Placemark><Point><coordinates>139.6,35.6</coordinates></Point></Placemark>\n<Placemark><name>track</name><gx:Track>";
        for (int i = 0; i < count; ++i) text += "<when>2020-01-01T00:00:0" + std::to_string(i % 10) + "Z</when>";
        for (int i = 0; i < count; ++i) text += "<gx:coord>" + at(1, i).second + " " + at(1, i).first + " 0</gx:coord>";
        return text + "</gx:Track></Placemark>\n<Placemark><name>both</name><MultiGeometry><LineString><coordinates>" + tuples(2) +
               "</coordinates></LineString><Point><coordinates>139.7,35.7</coordinates></Point></MultiGeometry></Placemark>\n"
               "</Document></kml>\n";
    }
    const auto line = [&](int path) {
        std::string positions;
        for (int i = 0; i < count; ++i) positions += std::string(i ? "," : "") + "[" + at(path, i).second + "," + at(path, i).first + "]";
        return "[" + positions + "]";
    };
    return R"({"type":"FeatureCollection","features":[)"
           R"({"type":"Feature","properties":{"name":"a"},"geometry":{"type":"Point","coordinates":[139.5,35.5]}},)"
           R"({"type":"Feature","properties":{"name":"line"},"geometry":{"type":"LineString","coordinates":)" + line(0) + "}},"
           R"({"type":"Feature","properties":{"name":"lines"},"geometry":{"type":"MultiLineString","coordinates":[)" + line(1) + "," +
           line(2) + "]}},"
           R"({"type":"Feature","properties":{"name":" "},"geometry":{"type":"Point","coordinates":[139.6,35.6]}}]})";
}

struct PathOutcome {
    Outcome outcome;
    std::size_t keptAtMost = 0; // the most points a reading kept
    std::size_t readings = 0;
};

std::optional<ReadFailure> ReadPaths(PointFormat format, const std::string& document, const PointKeeping& keeping, PointList& list)
{
    CXmlParser parser;
    if (format == PointFormat::gpx) return CGpxReader(parser, kJapan, true, keeping).Read(document, list);
    if (format == PointFormat::kml) return CKmlReader(parser, kJapan, true, keeping).Read(document, list);
    PointReadOptions reading;
    reading.fileName = "a";
    reading.keeping = keeping;
    return CGeoJsonReader(kJapan, reading, true).Read(document, list);
}

using MapFiles = std::vector<std::pair<PointFormat, std::string>>;

Outcome OutcomeOf(const std::vector<ConversionInput>& inputs, const PointDataConversion& c)
{
    Outcome outcome{c.refusal.kind, {}, {}, c.written.size(), c.outsideCount, c.bytes, 0};
    if (c.refusal.kind != ConversionRefusal::none) outcome.errors.push_back(c.refusal.file + ": " + c.refusal.text);
    for (const ConversionMessage& m : c.errors) outcome.errors.push_back(m.file + ": " + m.text);
    for (const ConversionMessage& m : c.warnings) outcome.warnings.push_back(m.file + ": " + m.text);
    for (const ConversionInput& input : inputs)
        for (const PointFileProblem& w : input.list.warnings) outcome.warnings.push_back(input.name + ": " + w.message);
    return outcome;
}

std::vector<ConversionInput> Inputs(std::size_t count)
{
    std::vector<ConversionInput> inputs(count);
    for (std::size_t i = 0; i < count; ++i) inputs[i].name = "m" + std::to_string(i) + ".map";
    return inputs;
}

// The files read in stages as KeepingFor and ReadPathPointsAgain read them, then converted.
PathOutcome ConvertInStages(const MapFiles& files, const ConversionOptions& options)
{
    PathOutcome result;
    const PointKeeping keeping = KeepingFor(options);
    EXPECT_TRUE(keeping.paths);
    const auto keepingOf = [&](std::size_t i) {
        PointKeeping own = keeping;
        own.input = i;
        return own;
    };
    std::vector<ConversionInput> inputs = Inputs(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(ReadPaths(files[i].first, files[i].second, keepingOf(i), inputs[i].list), std::nullopt);
        result.keptAtMost = std::max(result.keptAtMost, inputs[i].list.points.size());
        ++result.readings;
    }
    const PathReadingOutcome again = ReadPathPointsAgain(inputs, options, *keeping.paths, [&](std::size_t i) {
        PointList list;
        EXPECT_EQ(ReadPaths(files[i].first, files[i].second, keepingOf(i), list), std::nullopt);
        result.keptAtMost = std::max(result.keptAtMost, list.points.size());
        ++result.readings;
        return std::optional(std::move(list));
    });
    EXPECT_TRUE(again.read);
    EXPECT_EQ(again.changed, std::nullopt);
    testing::CRecordingSink sink;
    testing::CFixedClock clock;
    const PointDataConversion c = ConvertToPointData(inputs, "out.PNT", options, sink, clock);
    result.outcome = OutcomeOf(inputs, c);
    return result;
}

// Every point of the paths kept whole, as the window reads them, then converted.
Outcome ConvertEveryPoint(const MapFiles& files, const ConversionOptions& options)
{
    std::vector<ConversionInput> inputs = Inputs(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(ReadPaths(files[i].first, files[i].second, {}, inputs[i].list), std::nullopt);
    testing::CRecordingSink sink;
    testing::CFixedClock clock;
    const PointDataConversion c = ConvertToPointData(inputs, "out.PNT", options, sink, clock);
    return OutcomeOf(inputs, c);
}

void ExpectTheSame(const PathOutcome& staged, const Outcome& all)
{
    EXPECT_EQ(staged.outcome.refusal, all.refusal);
    EXPECT_EQ(staged.outcome.errors, all.errors);
    EXPECT_EQ(staged.outcome.warnings, all.warnings);
    EXPECT_EQ(staged.outcome.written, all.written);
    EXPECT_EQ(staged.outcome.outside, all.outside);
    EXPECT_EQ(staged.outcome.bytes, all.bytes);
}

// Tracks, routes and lines read for every point in stages that keep only what is written say
// and write exactly what the conversion of every point kept whole does, spread or not, for
// every count that fits, in and outside the device's range; no reading keeps more than the
// points written beside the waypoints and the first few outside.
TEST(PathReadingTest, ConvertsWhatItReadInStagesAsItWouldConvertEveryPointAndKeepsLittle)
{
    for (const PointFormat format : {PointFormat::gpx, PointFormat::kml, PointFormat::geojson})
    for (const int count : {4, 40, 300})
    for (const bool outside : {false, true}) {
        const std::string document = PathDocument(format, count, outside);
        for (const Datum datum : {Datum::tokyo, Datum::wgs84}) {
        // Besides, as many as the device holds: all of them fit, just.
        PointList every;
        ASSERT_EQ(ReadPaths(format, document, {}, every), std::nullopt);
        const auto held = static_cast<int>(std::ranges::count_if(every.points, [&](const Point& p) { return FitsDeviceRange(p, every.datum, datum); }));
        for (const bool spread : {false, true})
        for (const bool skipOutside : {false, true})
        for (const std::optional<int> first : {std::optional<int>(), std::optional(1), std::optional(5), std::optional(20), std::optional(held)}) {
            if (first > kPntRecordCount) continue;
            SCOPED_TRACE(::testing::Message() << static_cast<int>(format) << ", " << count << " a path" << (outside ? ", outside" : "")
                                              << ", datum " << static_cast<int>(datum) << (spread ? ", spread" : "")
                                              << (skipOutside ? ", skip outside" : "") << ", first " << first.value_or(0));
            ConversionOptions options;
            options.datum = datum;
            options.allPoints = true;
            options.spread = spread;
            options.skipOutside = skipOutside;
            options.first = first;
            const Outcome all = ConvertEveryPoint({{format, document}}, options);
            const PathOutcome staged = ConvertInStages({{format, document}}, options);
            ExpectTheSame(staged, all);
            EXPECT_LE(staged.keptAtMost, std::max<std::size_t>(all.written, 5) + kSurveyedOutsideKept);
            EXPECT_LE(staged.readings, 3u);
        }
        }
    }
}

// The paths of several inputs share the records by their sizes, ties in the merge's order, each
// input read in its stages by its own plan, beside an input without paths.
TEST(PathReadingTest, SpreadsThePathsOfSeveralInputsAsEveryPointWould)
{
    const MapFiles files = {{PointFormat::gpx, PathDocument(PointFormat::gpx, 90, true)},
                            {PointFormat::kml, PathDocument(PointFormat::kml, 4, false)},
                            {PointFormat::gpx, "<gpx><wpt lat=\"35\" lon=\"139\"><name>w</name></wpt></gpx>"},
                            {PointFormat::geojson, PathDocument(PointFormat::geojson, 300, false)},
                            {PointFormat::gpx, PathDocument(PointFormat::gpx, 90, true)}}; // paths of the first's sizes
    for (const bool skipOutside : {false, true})
    for (const std::optional<int> first : {std::optional<int>(), std::optional(30)}) {
        SCOPED_TRACE(::testing::Message() << (skipOutside ? "skip outside, " : "") << "first " << first.value_or(0));
        ConversionOptions options;
        options.datum = Datum::tokyo;
        options.allPoints = true;
        options.spread = true;
        options.skipOutside = skipOutside;
        options.first = first;
        const PathOutcome staged = ConvertInStages(files, options);
        ExpectTheSame(staged, ConvertEveryPoint(files, options));
        EXPECT_LE(staged.readings, 3 * files.size()); // each at most three times
    }
}

// A file that changes between its readings is read otherwise than surveyed: said, not converted.
TEST(PathReadingTest, TellsAFileReadOtherwiseThanSurveyed)
{
    const std::string before = PathDocument(PointFormat::gpx, 300, false);
    for (const int after : {299, 301}) {
        SCOPED_TRACE(after);
        ConversionOptions options;
        options.allPoints = true;
        options.spread = true;
        const PointKeeping keeping = KeepingFor(options);
        std::vector<ConversionInput> inputs(2);
        inputs[0].list.points.push_back({});
        ASSERT_EQ(ReadPaths(PointFormat::gpx, before, keeping, inputs[1].list), std::nullopt);
        const std::string changed = PathDocument(PointFormat::gpx, after, false);
        const PathReadingOutcome again = ReadPathPointsAgain(inputs, options, *keeping.paths, [&](std::size_t i) {
            EXPECT_EQ(i, 1u);
            PointList list;
            EXPECT_EQ(ReadPaths(PointFormat::gpx, changed, keeping, list), std::nullopt);
            return std::optional(std::move(list));
        });
        EXPECT_FALSE(again.read);
        EXPECT_EQ(again.changed, std::optional<std::size_t>(1));
    }
}

} // namespace
} // namespace tavrik

// The map readers keep only what a conversion can write: the conversion of what one kept and
// counted says and writes exactly what the conversion of every point does, for the options that
// decide how many are kept; and the quick range test agrees with the shift and the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/conversion/map_conversion.h"
#include "core/formats/gpx/gpx_reader.h"
#include "core/formats/kml/kml_reader.h"
#include "core/formats/osm/osm_reader.h"
#include "core/formats/pnt/pnt_writer.h"
#include "core/geo/coordinate_degrees.h"
#include "core/geo/datum_shift.h"
#include "platform/xml/xml_parser.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/recording_sink.h"

namespace tavrik {
namespace {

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
    EXPECT_EQ(KeepingFor(options).limit, PointKeeping{}.limit);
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
                    list.datum = from;
                    Point p;
                    p.latitude = lat * kFineCountsPerDegree;
                    p.longitude = lon * kFineCountsPerDegree;
                    list.points.push_back(p);
                    ShiftToDatum(list, device);
                    EXPECT_EQ(FitsDeviceRange(p, from, device), FitsPointRecord(list.points[0]))
                        << lat << ", " << lon << " from " << static_cast<int>(from) << " to " << static_cast<int>(device);
                    ++tested;
                }
            }
        }
    }
    EXPECT_GT(tested, 0);
}

} // namespace
} // namespace tavrik

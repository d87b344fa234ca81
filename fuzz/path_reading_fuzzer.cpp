// The staged reading of tracks and routes for --all-points against the conversion of every point
// kept whole: options and the waypoints and path points of up to three inputs from the bytes,
// on a grid of some 11 m so that points at one place (a walk standing still) and ties of
// distance are common, the points of a path coming in order, those of several paths mixed. Each
// input is read through CPointKeeper as a reader reads it, in the stages ReadPathPointsAgain
// runs; the conversion of what they kept writes the same file as the conversion of every point,
// with the same refusal and warnings, and no reading keeps more than the waypoints, what fits
// and the first few outside.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/conversion/map_conversion.h"
#include "core/conversion/path_reading.h"
#include "core/formats/pnt/pnt_writer.h"
#include "core/geo/coordinate_degrees.h"
#include "fuzz/counting_sink.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace tavrik;

const char* const kNames[] = {"a", "b", "", "避難所", " \u3000"};

constexpr int kPaths = 6;

class CFixedClock final : public IClock {
public:
    LocalTime Now() override { return {2026, 12, 20, 9, 30, 0}; }
};

struct Outcome {
    ConversionRefusal refusal;
    std::string text;
    std::vector<std::string> warnings;
    std::vector<std::string> written;
    std::string bytes;
    std::size_t outside;
};

Outcome Convert(std::vector<ConversionInput> inputs, const ConversionOptions& options)
{
    fuzz::CCountingSink sink;
    CFixedClock clock;
    const PointDataConversion c = ConvertToPointData(inputs, "out.PNT", options, sink, clock);
    Outcome outcome{c.refusal.kind, c.refusal.file + ": " + c.refusal.text, {}, {}, c.bytes, c.outsideCount};
    for (const ConversionMessage& m : c.warnings) outcome.warnings.push_back(m.file + ": " + m.text);
    for (const std::size_t k : c.written) outcome.written.push_back(c.points[k].point.name);
    return outcome;
}

// The input's points read as a GPX reader reads them: each asked of the keeper by its position,
// kept whole when told, the waypoints before the path points in the list.
PointList Read(const std::vector<Point>& points, const PointKeeping& keeping)
{
    PointList list;
    list.source = PointFormat::gpx;
    list.datum = Datum::wgs84;
    list.paths.resize(kPaths);
    for (const Point& p : points)
        if (p.path >= 0) ++list.paths[static_cast<std::size_t>(p.path)].pointCount;
    std::vector<Point> others;
    {
        CPointKeeper keeper(keeping, list);
        for (const Point& p : points) {
            Point position;
            position.latitude = p.latitude;
            position.longitude = p.longitude;
            position.path = p.path;
            position.pathNumber = p.pathNumber;
            if (keeper.Keeps(position)) (p.path < 0 ? list.points : others).push_back(p);
        }
    }
    for (Point& p : others) list.points.push_back(std::move(p));
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) return 0;
    const std::uint8_t flags = data[0];
    ConversionOptions options;
    options.datum = (flags & 0x10) ? Datum::tokyo : Datum::wgs84;
    options.skipOutside = (flags & 0x08) != 0;
    options.spread = (flags & 0x04) != 0;
    options.allPoints = true;
    if (flags & 0x20) options.first = data[1] % 40 + 1;
    const std::size_t inputCount = data[2] % 3 + 1;

    std::vector<std::vector<Point>> points(inputCount);
    std::vector<std::vector<int>> numbers(inputCount, std::vector<int>(kPaths, 0));
    for (std::size_t at = 4; at + 4 <= size; at += 4) {
        const std::uint8_t lat = data[at], lon = data[at + 1], kind = data[at + 2], name = data[at + 3];
        const std::size_t input = (kind >> 3 & 0x0F) % inputCount;
        Point p;
        p.latitude = (35.0 + (lat - 128) * 0.0001) * kFineCountsPerDegree;
        p.longitude = ((kind & 0x80) ? -1.0 : 139.0 + (lon - 128) * 0.0001) * kFineCountsPerDegree;
        p.name = kNames[name % std::size(kNames)];
        p.path = (kind & 0x07) % (kPaths + 1) - 1;
        p.origin = "<trkpt> " + std::to_string(at);
        if (p.path >= 0) p.pathNumber = ++numbers[input][static_cast<std::size_t>(p.path)];
        points[input].push_back(p);
    }

    std::vector<ConversionInput> all(inputCount), staged(inputCount);
    const PointKeeping keeping = KeepingFor(options);
    FUZZ_CHECK(keeping.paths != nullptr);
    const auto keepingOf = [&](std::size_t i) {
        PointKeeping own = keeping;
        own.input = i;
        return own;
    };
    const auto waypoints = [&](std::size_t i) {
        return static_cast<std::size_t>(std::ranges::count_if(points[i], [](const Point& p) { return p.path < 0; }));
    };
    for (std::size_t i = 0; i < inputCount; ++i) {
        all[i].name = staged[i].name = "in" + std::to_string(i);
        all[i].list = Read(points[i], {});
        staged[i].list = Read(points[i], keepingOf(i));
        FUZZ_CHECK(staged[i].list.points.size() <= waypoints(i) + kSurveyedOutsideKept);
    }
    const PathReadingOutcome again = ReadPathPointsAgain(staged, options, *keeping.paths, [&](std::size_t i) {
        PointList list = Read(points[i], keepingOf(i));
        FUZZ_CHECK(list.points.size() <= waypoints(i) + kSurveyedOutsideKept + kPntRecordCount);
        return std::optional(std::move(list));
    });
    FUZZ_CHECK(again.read && !again.changed);

    const Outcome every = Convert(std::move(all), options);
    const Outcome chosen = Convert(std::move(staged), options);
    FUZZ_CHECK(chosen.refusal == every.refusal);
    FUZZ_CHECK(chosen.text == every.text);
    FUZZ_CHECK(chosen.warnings == every.warnings);
    FUZZ_CHECK(chosen.written == every.written);
    FUZZ_CHECK(chosen.bytes == every.bytes);
    FUZZ_CHECK(chosen.outside == every.outside);
    return 0;
}

// The keeping of the readers against the selection of every point: options and the points of
// up to three inputs from the bytes, on a grid of some 11 m around one place so that repeats and
// ties of distance are common, each input read through CPointKeeper as a reader reads it (each
// point appended at once, or some at a time) and finished as the conversion's reading finishes
// it. The conversion of what was kept writes the
// same file as the conversion of every point, with the same refusal, warnings and summaries,
// and no list holds much more than fits while it is read.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/conversion/map_conversion.h"
#include "core/geo/coordinate_degrees.h"
#include "fuzz/counting_sink.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace tavrik;

// Names that the device holds alike in pairs (cut to the field after 20 characters, or made
// 〓), none, and blanks only, which the name phase numbers.
const char* const kNames[] = {"a", "b", "", "あいうえおかきくけこさしすせそたちつてと東", "あいうえおかきくけこさしすせそたちつてと西",
                              "雪☃", "雪☂", "避難所", " \u3000"};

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
    SelectionSummary selection;
};

Outcome Convert(std::vector<ConversionInput> inputs, const ConversionOptions& options)
{
    fuzz::CCountingSink sink;
    CFixedClock clock;
    const PointDataConversion c = ConvertToPointData(inputs, "out.PNT", options, sink, clock);
    Outcome outcome{c.refusal.kind, c.refusal.file + ": " + c.refusal.text, {}, {}, c.bytes, c.outsideCount, c.selection};
    // The name phase counts the points of blanks only among those it is given: of a file the
    // readers kept only some of, those; the points' names are the same either way.
    for (const ConversionMessage& m : c.warnings)
        if (m.text.find("名前が空白だけの地点が") == std::string::npos) outcome.warnings.push_back(m.file + ": " + m.text);
    for (const std::size_t k : c.written) outcome.written.push_back(c.points[k].point.name);
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) return 0;
    const std::uint8_t flags = data[0];
    ConversionOptions options;
    options.datum = (flags & 0x10) ? Datum::tokyo : Datum::wgs84;
    options.skipOutside = (flags & 0x08) != 0;
    options.dropDuplicates = (flags & 0x04) != 0;
    if (flags & 0x01) options.place = LatLon{35.0 + (data[1] % 16 - 8) * 0.001, 139.0};
    if ((flags & 0x03) == 0x03) options.withinMetres = (data[2] + 1) * 10.0;
    if (flags & 0x20) options.first = data[1] % 12 + 1;
    const std::size_t inputCount = data[3] % 3 + 1;
    // Appended at once, or some at a time, as a placemark's points at its end.
    const std::size_t batch = (flags & 0x40) ? data[3] / 3 % 4 + 2 : 1;

    std::vector<std::vector<Point>> points(inputCount);
    for (std::size_t at = 4; at + 4 <= size; at += 4) {
        const std::uint8_t lat = data[at], lon = data[at + 1], name = data[at + 2], more = data[at + 3];
        Point p;
        p.latitude = (35.0 + (lat - 128) * 0.0001) * kFineCountsPerDegree;
        p.longitude = ((more & 0x80) ? -1.0 : 139.0 + (lon - 128) * 0.0001) * kFineCountsPerDegree;
        p.name = kNames[name % std::size(kNames)];
        p.origin = "<wpt> " + std::to_string(at);
        points[more % inputCount].push_back(p);
    }

    const PointKeeping keeping = KeepingFor(options);
    std::vector<ConversionInput> all(inputCount), kept(inputCount);
    for (std::size_t i = 0; i < inputCount; ++i) {
        for (std::vector<ConversionInput>* inputs : {&all, &kept}) {
            ConversionInput& input = (*inputs)[i];
            input.name = "in" + std::to_string(i);
            input.list.source = PointFormat::gpx;
            // The second input as a point data file's points, in the device's datum.
            input.list.datum = i == 1 ? Datum::unknown : Datum::wgs84;
        }
        all[i].list.points = points[i];
        PointList& list = kept[i].list;
        std::size_t most = 0;
        {
            CPointKeeper keeper(keeping, list);
            std::vector<Point> told;
            for (std::size_t k = 0; k < points[i].size(); ++k) {
                const Point& p = points[i][k];
                Point position;
                position.latitude = p.latitude;
                position.longitude = p.longitude;
                if (keeper.Keeps(position)) told.push_back(p);
                if ((k + 1) % batch != 0 && k + 1 != points[i].size()) continue;
                for (Point& kept : told) list.points.push_back(std::move(kept));
                told.clear();
                most = std::max(most, list.points.size());
            }
        }
        FinishKeeping(list, keeping);
        // What fits and the first few outside; while reading, those made way for until they are
        // closed up, and those read since they were last taken in.
        FUZZ_CHECK(list.points.size() <= keeping.limit + keeping.outsideLimit);
        FUZZ_CHECK(most <= keeping.limit + keeping.outsideLimit + std::max<std::size_t>(keeping.limit, 64) + batch);
    }

    const Outcome every = Convert(std::move(all), options);
    const Outcome chosen = Convert(std::move(kept), options);
    FUZZ_CHECK(chosen.refusal == every.refusal);
    FUZZ_CHECK(chosen.text == every.text);
    FUZZ_CHECK(chosen.warnings == every.warnings);
    FUZZ_CHECK(chosen.written == every.written);
    FUZZ_CHECK(chosen.bytes == every.bytes);
    FUZZ_CHECK(chosen.outside == every.outside);
    FUZZ_CHECK(chosen.selection.repeats == every.selection.repeats);
    FUZZ_CHECK(chosen.selection.repeatNames == every.selection.repeatNames);
    FUZZ_CHECK(chosen.selection.farthestMetres == every.selection.farthestMetres);
    FUZZ_CHECK(chosen.selection.notWritten == every.selection.notWritten);
    return 0;
}

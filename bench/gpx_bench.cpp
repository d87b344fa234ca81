// Reading a 250-point GPX document and writing the point data file, in memory, beside its floor:
// the XML parser alone going through the same document with handlers that do nothing. Prints
// the ratio of the two (medians when repetitions are asked for) after the usual report.
//   tavrik_gpx_bench [benchmark options]
//   tavrik_gpx_bench --write-input PATH [COUNT]   writes the document (or one of COUNT points
//                                                 alike) to PATH for bench/run.sh
//   tavrik_gpx_bench --write-csv PATH [COUNT]     the same points as a CSV in code page 932, as
//                                                 Excel on Japanese Windows saves one
//   tavrik_gpx_bench --write-kml PATH [COUNT]     the same points as our KML export writes them
//   tavrik_gpx_bench --write-geojson PATH [COUNT] the same points as our GeoJSON export
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/ratio_reporter.h"
#include "core/formats/gpx/gpx_reader.h"
#include "core/formats/gpx/gpx_writer.h"
#include "core/formats/kml/kml_writer.h"
#include "core/formats/pnt/pnt_writer.h"
#include "core/geo/coordinate_degrees.h"
#include "core/geo/datum_shift.h"
#include "core/formats/csv/csv_writer.h"
#include "core/formats/geojson/geojson_writer.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/text/code_page_932.h"
#include "core/text/utf8.h"
#include "platform/xml/xml_parser.h"

namespace {

using namespace tavrik;

constexpr int kPointCount = 250;
constexpr const char* kConversionName = "BM_GpxToPointData";
constexpr const char* kFloorName = "BM_GpxParseFloor";
constexpr double kGoal = 2.0;

class CSilentSink final : public IMessageSink {
public:
    void ShowMessage(const std::string&, const std::string&, MessageIcon) override {}
    std::string ApplicationName() const override { return "tavrik_gpx_bench"; }
};

class CFixedClock final : public IClock {
public:
    LocalTime Now() override { return {2026, 12, 20, 9, 30, 0}; }
};

// Waypoints across Japan with names of kanji and kana, times, icons and voices; the positions
// repeat every 250 points.
PointList MakePoints(int count)
{
    PointList list;
    list.datum = Datum::wgs84;
    for (int i = 0; i < count; ++i) {
        Point p;
        p.name = "地点 " + std::to_string(i) + " 東京タワー前";
        p.latitude = (26.0 + (i % kPointCount) * 0.07) * kFineCountsPerDegree;
        p.longitude = (127.5 + (i % kPointCount) * 0.06) * kFineCountsPerDegree;
        p.icon = 1 + i % 180;
        p.voiceCode = 0x8400;
        p.time = PointTime{2026, 1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60};
        list.points.push_back(p);
    }
    return list;
}

// The points as our own export writes them.
std::string MakeDocument(int count)
{
    const CFixedTimeZone zone(9 * 60);
    return CGpxWriter(zone).Write(MakePoints(count)).bytes;
}

std::string MakeKml(int count)
{
    const CFixedTimeZone zone(9 * 60);
    return CKmlWriter(zone).Write(MakePoints(count)).bytes;
}

// Our CSV export of the points in code page 932, without the voices (a table of places has none).
std::string MakeCp932Csv(int count)
{
    const CFixedTimeZone zone(9 * 60);
    PointList list = MakePoints(count);
    for (Point& p : list.points) p.voiceCode.reset();
    const std::string utf8 = CCsvWriter(zone).Write(list).bytes;
    std::string text;
    for (std::size_t k = 0; k < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(utf8, k, c);
        const std::optional<std::uint16_t> code = length == 0 ? std::nullopt : UnicodeToCp932(c);
        if (!code) return {};
        if (*code > 0xFF) text += static_cast<char>(*code >> 8);
        text += static_cast<char>(*code & 0xFF);
        k += length;
    }
    return text;
}

const std::string& Document()
{
    static const std::string document = MakeDocument(kPointCount);
    return document;
}

bool WriteFile(const char* path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

class CNoHandler final : public IXmlHandler {
public:
    bool StartElement(const XmlName&, std::span<const XmlAttribute>, const IXmlLocation&) override { return true; }
    bool EndElement(const XmlName&, const IXmlLocation&) override { return true; }
    bool Text(std::string_view) override { return true; }
};

void BM_GpxToPointData(benchmark::State& state)
{
    CXmlParser parser;
    const CFixedTimeZone zone(9 * 60);
    CSilentSink sink;
    CFixedClock clock;
    for (auto _ : state) {
        CGpxReader reader(parser, zone);
        PointList list;
        if (reader.Read(Document(), list) || list.points.size() != kPointCount) state.SkipWithError("not read");
        ShiftToDatum(list, Datum::tokyo);
        const WriteResult written = CPntWriter(sink, clock, {}).Write(list);
        if (written.bytes.size() != kPntFileSize) state.SkipWithError("not written");
        benchmark::DoNotOptimize(written.bytes.data());
    }
}
BENCHMARK(BM_GpxToPointData);

void BM_GpxParseFloor(benchmark::State& state)
{
    CXmlParser parser;
    for (auto _ : state) {
        CNoHandler handler;
        const XmlParseResult result = parser.Parse(Document(), handler);
        if (!result.WellFormed()) state.SkipWithError("not parsed");
        benchmark::DoNotOptimize(result.line);
    }
}
BENCHMARK(BM_GpxParseFloor);

} // namespace

int main(int argc, char** argv)
{
    const bool gpx = argc >= 3 && std::strcmp(argv[1], "--write-input") == 0;
    const bool csv = argc >= 3 && std::strcmp(argv[1], "--write-csv") == 0;
    const bool kml = argc >= 3 && std::strcmp(argv[1], "--write-kml") == 0;
    const bool geojson = argc >= 3 && std::strcmp(argv[1], "--write-geojson") == 0;
    if ((gpx || csv || kml || geojson) && argc <= 4) {
        const int count = argc == 4 ? std::atoi(argv[3]) : kPointCount;
        if (count < 1) return 2;
        const CFixedTimeZone zone(9 * 60);
        const std::string document = gpx ? MakeDocument(count)
                                     : csv ? MakeCp932Csv(count)
                                     : kml ? MakeKml(count)
                                           : CGeoJsonWriter(zone).Write(MakePoints(count)).bytes;
        return WriteFile(argv[2], document) ? 0 : 1;
    }
    return RunAndPrintRatio(&argc, argv, kConversionName,
                            "GPX of " + std::to_string(kPointCount) + " points to a point data file", kFloorName,
                            "XML parse alone", kGoal);
}

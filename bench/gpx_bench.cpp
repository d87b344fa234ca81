// Reading a 250-point GPX document and writing the point data file, in memory, beside its floor:
// the XML parser alone going through the same document with handlers that do nothing. Prints
// the ratio of the two (medians when repetitions are asked for) after the usual report.
//   tavrik_gpx_bench [benchmark options]
//   tavrik_gpx_bench --write-input PATH   writes the document to PATH for bench/run.sh
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/ratio_reporter.h"
#include "core/formats/gpx/gpx_reader.h"
#include "core/formats/gpx/gpx_writer.h"
#include "core/formats/pnt/pnt_writer.h"
#include "core/geo/coordinate_degrees.h"
#include "core/geo/datum_shift.h"
#include "core/formats/pnt/point_data_file.h"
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

// 250 waypoints across Japan with names of kanji and kana, times, icons and voices, as our own
// export writes them.
std::string MakeDocument()
{
    PointList list;
    list.datum = Datum::wgs84;
    for (int i = 0; i < kPointCount; ++i) {
        Point p;
        p.name = "地点 " + std::to_string(i) + " 東京タワー前";
        p.latitude = (26.0 + i * 0.07) * kFineCountsPerDegree;
        p.longitude = (127.5 + i * 0.06) * kFineCountsPerDegree;
        p.icon = 1 + i % 180;
        p.voiceCode = 0x8400;
        p.time = PointTime{2026, 1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60};
        list.points.push_back(p);
    }
    const CFixedTimeZone zone(9 * 60);
    return CGpxWriter(zone).Write(list).bytes;
}

const std::string& Document()
{
    static const std::string document = MakeDocument();
    return document;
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
        if (!result.wellFormed) state.SkipWithError("not parsed");
        benchmark::DoNotOptimize(result.line);
    }
}
BENCHMARK(BM_GpxParseFloor);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-input") == 0) {
        std::FILE* file = std::fopen(argv[2], "wb");
        const std::string& document = Document();
        if (file == nullptr || std::fwrite(document.data(), 1, document.size(), file) != document.size()) return 1;
        return std::fclose(file) == 0 ? 0 : 1;
    }
    return RunAndPrintRatio(&argc, argv, kConversionName,
                            "GPX of " + std::to_string(kPointCount) + " points to a point data file", kFloorName,
                            "XML parse alone", kGoal);
}

// The conversion run in memory (InitImage, then a point record for each of 100 points) beside
// its floor: zero-filling the 64048-byte image and copying it once. Prints the ratio of the two
// (medians when repetitions are asked for) after the usual report.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/ratio_reporter.h"
#include "core/conversion/conversion_run.h"
#include "core/formats/mem/mem_point_file.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/points/voice_table.h"
#include "platform/clock.h"
#include "tests/support/mem_fixture.h"

namespace {

using namespace tavrik;

constexpr int kPointCount = 100;
constexpr const char* kConversionName = "BM_ConversionRun";
constexpr const char* kFloorName = "BM_ImageFloor";
constexpr double kGoal = 10.0;

class CSilentSink final : public IMessageSink {
public:
    void ShowMessage(const std::string& text, const std::string&, MessageIcon) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    std::string ApplicationName() const override { return "tavrik_bench"; }
};

// A memory point file of 100 points, loaded once through the reader as the tool loads it.
class CLoadedInput {
public:
    CLoadedInput()
    {
        char folder[] = "/tmp/tavrik-bench-XXXXXX";
        if (::mkdtemp(folder) == nullptr) std::abort();
        const std::string path = std::string(folder) + "/points.mem";
        const std::vector<std::uint8_t> image = testing::MakeMemImage(testing::MakeNumberedPoints(kPointCount));
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(image.data(), 1, image.size(), file) != image.size()) std::abort();
        std::fclose(file);
        if (reader.Load(path) != 0 || reader.GetCount() != kPointCount) std::abort();
        ::unlink(path.c_str());
        ::rmdir(folder);
    }

    CSilentSink sink;
    CMemPointFile reader{sink};
};

void BM_ConversionRun(benchmark::State& state)
{
    static CLoadedInput input;
    CSystemClock clock;
    CPointDataFile writer(input.sink, clock);
    const std::uint16_t voice = VoiceCodeAt(kDefaultVoiceRow);
    for (auto _ : state) {
        writer.InitImage();
        FillPointRecords(input.reader, writer, 1, voice);
        benchmark::DoNotOptimize(writer.Image().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConversionRun);

void BM_ImageFloor(benchmark::State& state)
{
    static std::array<std::uint8_t, kPntFileSize> image;
    static std::array<std::uint8_t, kPntFileSize> copy;
    for (auto _ : state) {
        std::memset(image.data(), 0, image.size());
        benchmark::ClobberMemory();
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ImageFloor);

} // namespace

int main(int argc, char** argv)
{
    return RunAndPrintRatio(&argc, argv, kConversionName, "conversion run of " + std::to_string(kPointCount) + " points",
                            kFloorName, "image floor", kGoal);
}

/*
 * Fills an in-memory point data image with random records. One seeded generator feeds the names
 * and all other fields in turn, so adding, dropping or moving a draw changes what a given seed
 * yields. Each record is initialised, filled, then sealed last.
 */
#include "tests/support/random_point_data.h"

#include "core/formats/pnt/point_data_file.h"
#include "core/points/voice_table.h"
#include "core/text/device_name.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/recording_sink.h"

namespace tavrik::testing {

std::string RandomName(std::mt19937& random, int maxCharacters, std::span<const char* const> characters)
{
    std::string name;
    const int length = std::uniform_int_distribution<int>(0, maxCharacters)(random);
    // The distribution includes both bounds, hence size() - 1; `characters` must not be empty when
    // a character is drawn.
    for (int k = 0; k < length; ++k)
        name += characters[std::uniform_int_distribution<std::size_t>(0, characters.size() - 1)(random)];
    return name;
}

std::vector<std::uint8_t> RandomPointData(unsigned seed, int count, std::span<const char* const> nameCharacters)
{
    std::mt19937 random(seed);
    CRecordingSink sink;
    CFixedClock clock;
    CPointDataFile file(sink, clock);
    file.InitImage();
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int i = 0; i < count; ++i) {
        file.InitRecord(i);
        file.StoreNameUnits(i, Utf8NameOnDevice(RandomName(random, 20, nameCharacters)).units);
        // Degrees become seconds, then 2048ths of one: the least count is 122 * 3600 * 2048 =
        // 899481600.
        file.SetCoord1Count(i, static_cast<std::uint32_t>(pick(122 * 3600, 154 * 3600)) * 2048u + pick(0, 2047));
        file.SetCoord2Count(i, static_cast<std::uint32_t>(pick(20 * 3600, 46 * 3600)) * 2048u + pick(0, 2047));
        file.SetIcon(i, pick(1, 180));
        file.SetVoice(i, VoiceCodeAt(pick(0, kVoiceRowCount - 1)));
        // One byte each for year, month and day: 24, 3, 5 gives 0x180305. Stopping at day 28 suits
        // every month.
        file.SetDate(i, static_cast<std::uint32_t>(pick(0, 99) * 65536 + pick(1, 12) * 256 + pick(1, 28)));
        file.SetTime(i, static_cast<std::uint32_t>(pick(0, 23) * 65536 + pick(0, 59) * 256 + pick(0, 59)));
        file.SealRecord(i);
    }
    return {file.Image().begin(), file.Image().end()};
}

} // namespace tavrik::testing

#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/formats/big_endian.h"
#include "core/formats/pnt/point_data_file.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/recording_sink.h"

namespace tavrik::testing {

using Bytes = std::vector<std::uint8_t>;

inline std::uint8_t* RecordAt(Bytes& file, int i) { return file.data() + kPntHeaderSize + i * kPntRecordSize; }
inline const std::uint8_t* RecordAt(const Bytes& file, int i)
{
    return file.data() + kPntHeaderSize + i * kPntRecordSize;
}

// The sum of the 39 words of bytes 4..159, computed here on its own terms.
inline std::uint32_t ExpectedChecksum(const std::uint8_t* record)
{
    std::uint64_t sum = 0;
    for (std::size_t offset = 4; offset < 160; offset += 4) sum += LoadBigEndian32(record + offset);
    return static_cast<std::uint32_t>(sum & 0xFFFFFFFFu);
}

// Seals a record that a test changed, so that only the change it made is wrong.
inline void Reseal(Bytes& file, int i) { StoreBigEndian32(RecordAt(file, i) + 160, ExpectedChecksum(RecordAt(file, i))); }

// The 1/2048 arc-second count a stored coordinate of `wholeSeconds` and `fraction` 250ths
// (below 250) converts to: the fraction's 8.192 steps, rounded.
inline std::uint32_t ExpectedFineCount(std::uint32_t wholeSeconds, std::uint32_t fraction)
{
    return wholeSeconds * 2048u + static_cast<std::uint32_t>(std::lround(fraction * 2048.0 / 250.0));
}

// A record as the writer fills it, prepared at `time`.
struct WrittenRecord {
    const char* name; // Shift_JIS
    int icon;
    std::uint16_t voice;
    const char* coord1; // DMS text
    const char* coord2;
    LocalTime time;
};

// A point data file made by the writer from `records` (records 0, 1, ...).
inline Bytes WritePointData(std::span<const WrittenRecord> records)
{
    CRecordingSink sink;
    CFixedClock clock;
    CPointDataFile writer(sink, clock);
    writer.InitImage();
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        const WrittenRecord& r = records[static_cast<std::size_t>(i)];
        clock.time = r.time;
        writer.InitRecord(i);
        writer.StoreName(i, r.name);
        writer.SetIcon(i, r.icon);
        writer.SetVoice(i, r.voice);
        writer.SetCoord1(i, r.coord1);
        writer.SetCoord2(i, r.coord2);
        writer.SealRecord(i);
    }
    return Bytes(writer.Image().begin(), writer.Image().end());
}

} // namespace tavrik::testing

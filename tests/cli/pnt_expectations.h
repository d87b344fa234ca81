#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/big_endian.h"
#include "core/point_data_file.h"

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

} // namespace tavrik::testing

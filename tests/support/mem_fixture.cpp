/*
 * Builds memory point file images and the points to fill them with. An image is a patterned head
 * followed by fixed-size records; each used record is first filled with noise and then gets its
 * real fields, so that order must stay.
 */
#include "tests/support/mem_fixture.h"

#include <cstdio>

#include "core/formats/big_endian.h"
#include "core/formats/mem/mem_point_file.h"

namespace tavrik::testing {

std::vector<std::uint8_t> MakeMemImage(const std::vector<MemPoint>& points)
{
    std::vector<std::uint8_t> image(kMemFileSize, 0);
    for (std::size_t k = 0; k < kMemHeadSize; ++k) image[k] = static_cast<std::uint8_t>(0xA0 + k);
    // Points beyond the record count are left out.
    for (std::size_t i = 0; i < points.size() && i < static_cast<std::size_t>(kMemRecordCount); ++i) {
        std::uint8_t* record = image.data() + kMemHeadSize + i * kMemRecordSize;
        // Noise in the fields nobody should read.
        for (std::size_t k = 1; k < kMemRecordSize; ++k) record[k] = static_cast<std::uint8_t>(0x5A ^ k);
        const MemPoint& point = points[i];
        record[kMemUsedFlagOffset] = point.used ? 1 : 0;
        StoreBigEndian32(record + kMemCoord1Offset, point.coord1);
        StoreBigEndian32(record + kMemCoord2Offset, point.coord2);
        // Short names are padded with zeros, long ones cut; a name of full length has no zero
        // after it.
        for (std::size_t k = 0; k < kMemNameSize; ++k)
            record[kMemNameOffset + k] = k < point.name.size() ? static_cast<std::uint8_t>(point.name[k]) : 0;
    }
    return image;
}

std::vector<MemPoint> MakeNumberedPoints(int count)
{
    std::vector<MemPoint> points;
    // From i = 128 the cast wraps 2 * i, 256 becoming 0, but the whole seconds still keep the
    // points apart.
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%03d", i);
        // 139 deg E and 35 deg N plus i seconds, fraction i.
        points.push_back({name, StoredCoordinate(139 * 3600 + i, static_cast<std::uint8_t>(i)),
                          StoredCoordinate(35 * 3600 + 2 * i, static_cast<std::uint8_t>(2 * i)), true});
    }
    return points;
}

} // namespace tavrik::testing

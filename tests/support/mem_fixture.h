#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrik::testing {

// A point of a generated memory point file: raw name bytes (Shift_JIS, at most 16) and the
// two stored coordinates as their 4 bytes in file order.
struct MemPoint {
    std::string name;
    std::uint32_t coord1 = 0; // written big-endian
    std::uint32_t coord2 = 0;
    bool used = true;
};

// Builds the 10804-byte image of a memory point file holding `points` in records 0, 1, ...;
// the other records stay zero. The uninterpreted bytes are filled with a pattern so that a
// reader that looks at them is caught.
std::vector<std::uint8_t> MakeMemImage(const std::vector<MemPoint>& points);

// `count` points named "P000", "P001", ... with distinct coordinates near 139 E, 35 N.
std::vector<MemPoint> MakeNumberedPoints(int count);

} // namespace tavrik::testing

namespace tavrik::testing {

// The stored form of a coordinate of `wholeSeconds` arc-seconds and `fraction` 250ths.
constexpr std::uint32_t StoredCoordinate(std::uint32_t wholeSeconds, std::uint8_t fraction)
{
    return (wholeSeconds << 10) | fraction;
}

} // namespace tavrik::testing

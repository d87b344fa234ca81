#pragma once

#include <cstdint>
#include <string>

namespace tavrik::cli {

// The packed seconds value of a memory point file coordinate (whole seconds in bits 31..8,
// 250ths of a second in bits 7..0) in degrees.
double PackedSecondsToDegrees(std::uint32_t packedSeconds);

// A point data file coordinate (1/2048 arc-second) in degrees.
double FineCountToDegrees(std::uint32_t fineCount);

// Degrees with 7 decimals, as both the text and the JSON output show them.
std::string DegreesText(double degrees);

} // namespace tavrik::cli

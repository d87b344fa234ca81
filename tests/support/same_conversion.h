#pragma once

#include <cstdint>
#include <vector>

namespace tavrik::testing {

// True when two point data files are the same conversion: equal but for each record's time,
// date and checksum, which the moment of the conversion sets.
bool SameConversion(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

} // namespace tavrik::testing

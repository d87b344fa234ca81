#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace tavrik::testing {

// A name of 0 to `maxCharacters` characters drawn from `characters` (UTF-8 texts).
std::string RandomName(std::mt19937& random, int maxCharacters, std::span<const char* const> characters);

// A point data file of `count` records written by the point data file's own code: names of up
// to 20 characters from `nameCharacters` as the device holds a map file's (Utf8NameOnDevice),
// positions across Japan, icons, voices of the table, dates and times.
std::vector<std::uint8_t> RandomPointData(unsigned seed, int count, std::span<const char* const> nameCharacters);

} // namespace tavrik::testing

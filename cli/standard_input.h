#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrik::cli {

// Reads standard input to its end: the first `keep` bytes into `bytes`, their whole number
// into `total`. False when a read failed.
bool ReadStandardInput(std::size_t keep, std::vector<std::uint8_t>& bytes, std::uint64_t& total);

} // namespace tavrik::cli

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrik::cli {

struct CommandContext;

enum class StandardInputRead { whole, tooLarge, failed };

// Reads standard input to its end into `bytes`, but never more than `limit` bytes and one more:
// an input that never ends (a device, `yes`) is given up as too large once that byte arrives.
StandardInputRead ReadStandardInput(std::size_t limit, std::vector<std::uint8_t>& bytes);

// Reports the outcome of ReadStandardInput when it is not a whole input; true when it is.
bool ReportStandardInputRead(StandardInputRead read, std::size_t limit, const CommandContext& context);

} // namespace tavrik::cli

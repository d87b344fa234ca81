#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "core/points/point.h"

namespace tavrik::cli {

// The names --datum takes, in any letter case.
inline constexpr std::string_view kTokyoName = "tokyo";
inline constexpr std::string_view kWgs84Name = "wgs84";
inline constexpr std::array<std::string_view, 2> kDatumNames = {kTokyoName, kWgs84Name};

// Reads --datum into `datum` when it is given; the usage message when its value is neither.
std::optional<std::string> ReadDatumOption(const ParsedArguments& parsed, Datum& datum);

// How a usage message asks for the datum: "--datum tokyo (日本測地系) か --datum wgs84 (世界測地系) で指定してください".
std::string DatumRequest();

} // namespace tavrik::cli

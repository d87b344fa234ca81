#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "core/formats/point_reader.h"

namespace tavrik::cli {

// Reads the options of how tables and documents of points are read, --encoding (of a CSV)
// and --name-field, into `options`; the usage message when a value is wrong.
std::optional<std::string> ReadReadingOptions(const ParsedArguments& parsed, PointReadOptions& options);

} // namespace tavrik::cli

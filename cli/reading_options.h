#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "core/formats/point_reader.h"

namespace tavrik::cli {

// The options of how tables and documents of points are read: --encoding (of a CSV) and
// --name-field.
inline const std::vector<OptionSpec> kReadingOptionSpecs = {{"--encoding", true}, {"--name-field", true}};

// Reads them into `options`; the usage message when a value is wrong.
std::optional<std::string> ReadReadingOptions(const ParsedArguments& parsed, PointReadOptions& options);

} // namespace tavrik::cli

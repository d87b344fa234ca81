#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/points/point.h"

namespace tavrik {

// A device shows an empty name as a blank line, which no one can pick from a list: a point
// its file gives no name is named after the file and its number among the file's points.

// The name of points whose file has no name of its own (standard input): "地点 12".
inline constexpr std::string_view kUnnamedFileName = "地点";

// "tl_hachijo_sightseei 12": the base and the number, the base cut (as the device counts its
// name's units) so that the number always fits whole and names stay distinct. A base the device
// would show as nothing (empty, or blanks only) is kUnnamedFileName.
std::string NumberedName(std::string_view base, std::size_t number);

// "shelters 12" for the 12th point of shelters.csv (`fileName` is the base name).
std::string UnnamedPointName(std::string_view fileName, std::size_t number);

// The one warning of a file whose points were named so: how many, and the first name.
PointFileProblem UnnamedPointsWarning(std::size_t count, std::string_view firstName);

} // namespace tavrik

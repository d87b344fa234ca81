#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/formats/point_format.h"
#include "core/formats/point_reader.h"

namespace tavrik {

// The fields a file's points could take their names from, as PointReadOptions::nameField
// names them: a table's column names (CSV, TSV) and a GeoJSON document's property keys, with
// "a.b" for the keys inside an object, each once in the order of the file. None for the formats
// whose names are fixed elements (GPX, KML, point files), and none when the bytes cannot be
// read as the format (the reader says why). `options`: the encoding of a table.
std::vector<std::string> NameFieldsOf(PointFormat format, std::string_view bytes, const PointReadOptions& options);

} // namespace tavrik

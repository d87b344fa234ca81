#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/formats/point_keeping.h"
#include "core/points/point.h"
#include "core/text/text_encoding.h"

namespace tavrik {

// What the readers of map files are told besides the bytes: the encoding and the names of
// tables and documents (CSV, GeoJSON), and the points to keep (GPX, CSV).
struct PointReadOptions {
    TextEncoding encoding = TextEncoding::automatic; // of a CSV's text; automatic: by its bytes
    // The one field names come from, by its exact name (a CSV column, a GeoJSON property with
    // "a.b" for a nested one); empty: the first of kNameFields there and not empty.
    std::string nameField;
    std::string fileName; // the file's base name, which points without a name are named after
    // Which points are kept whole; the others are only counted (see CPointKeeper), so that a
    // file of millions of points needs no memory for them.
    PointKeeping keeping;
};

// Reads the points of one file's bytes into a list. Returns the message when the content is
// wrong, naming the line or element; the list is then to be discarded.
class IPointReader {
public:
    virtual ~IPointReader() = default;
    virtual std::optional<std::string> Read(std::string_view bytes, PointList& list) = 0;
};

} // namespace tavrik

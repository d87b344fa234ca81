#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/points/point.h"
#include "core/text/text_encoding.h"

namespace tavrik {

// What the readers of tables and documents of points (CSV, GeoJSON) are told besides the bytes.
struct PointReadOptions {
    TextEncoding encoding = TextEncoding::automatic; // of a CSV's text; automatic: by its bytes
    // The one field names come from, by its exact name (a CSV column, a GeoJSON property with
    // "a.b" for a nested one); empty: the first of kNameFields there and not empty.
    std::string nameField;
    std::string fileName; // the file's base name, which points without a name are named after
    // Points beyond this many are counted in PointList::pointsNotKept, not kept, so that a
    // table of millions of rows needs no memory for them.
    std::size_t keptPoints = std::numeric_limits<std::size_t>::max();
};

// Reads the points of one file's bytes into a list. Returns the message when the content is
// wrong, naming the line or element; the list is then to be discarded.
class IPointReader {
public:
    virtual ~IPointReader() = default;
    virtual std::optional<std::string> Read(std::string_view bytes, PointList& list) = 0;
};

} // namespace tavrik

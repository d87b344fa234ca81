#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/points/point.h"

namespace tavrik {

// Reads the points of one file's bytes into a list. Returns the message when the content is
// wrong, naming the line or element; the list is then to be discarded.
class IPointReader {
public:
    virtual ~IPointReader() = default;
    virtual std::optional<std::string> Read(std::string_view bytes, PointList& list) = 0;
};

} // namespace tavrik

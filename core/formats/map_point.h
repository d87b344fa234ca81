#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/points/point.h"

namespace tavrik {

// Sets a point's position from decimal degrees of WGS 84 as the map formats write them; the
// message when a text is not a number or lies off the globe.
std::optional<std::string> SetMapPosition(Point& point, std::string_view latitudeText, std::string_view longitudeText);

} // namespace tavrik

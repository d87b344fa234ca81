#pragma once

#include <optional>
#include <string_view>

#include "core/geo/lat_lon.h"

namespace tavrik {

enum class CoordinateAxis { latitude, longitude };

// A latitude or longitude as people write it in tables, in signed decimal degrees (north and
// east positive): decimal degrees ("35.6581", "-0.5"), or degrees, minutes and seconds with
// their marks or colons ("35°39'29.1\"N", "N35°39'29.1\"", "35度39分29.1秒", "35:39:29.1",
// "139°44.5'E"), the hemisphere as N/S/E/W before or after, or as 北緯/南緯/東経/西経 before.
// Only the last part may have decimals; minutes and seconds stay below 60. Nothing for any
// other text, for a hemisphere of the other axis, and for a sign together with a hemisphere.
std::optional<double> ParseCoordinateText(std::string_view text, CoordinateAxis axis);

// A place as people write it: the latitude, a comma (",", "，" or "、"), the longitude, each as
// ParseCoordinateText takes it ("35.6581,139.7414", "35°39'29.1\"N, 139°44'28.8\"E",
// "北緯35度39分29.1秒,東経139度44分28.8秒"). Nothing for any other text. The degrees are as
// written: whether they lie on the globe is for the caller to tell (IsLatitudeOnGlobe).
std::optional<LatLon> ParsePositionText(std::string_view text);

} // namespace tavrik

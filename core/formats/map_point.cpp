#include "core/formats/map_point.h"

#include <cmath>

#include "core/geo/coordinate_degrees.h"
#include "core/points/point_fields.h"

namespace tavrik {

namespace {

constexpr double kLatitudeLimit = 90.0;
constexpr double kLongitudeLimit = 180.0;

} // namespace

std::optional<std::string> SetMapPosition(Point& point, std::string_view latitudeText, std::string_view longitudeText)
{
    const std::optional<double> lat = ParseDegreesText(latitudeText);
    if (!lat) return "緯度が数値ではありません: " + std::string(latitudeText);
    const std::optional<double> lon = ParseDegreesText(longitudeText);
    if (!lon) return "経度が数値ではありません: " + std::string(longitudeText);
    if (std::fabs(*lat) > kLatitudeLimit) return "緯度 " + std::string(latitudeText) + " が ±90 度の範囲外です";
    if (std::fabs(*lon) > kLongitudeLimit) return "経度 " + std::string(longitudeText) + " が ±180 度の範囲外です";
    point.latitude = *lat * kFineCountsPerDegree;
    point.longitude = *lon * kFineCountsPerDegree;
    return std::nullopt;
}

} // namespace tavrik

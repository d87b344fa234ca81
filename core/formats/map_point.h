#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/geo/tokyo_datum.h"
#include "core/points/point.h"

namespace tavrik {

// A point of the map formats as their readers take its fields and their writers give them.

// Sets a point's position from decimal degrees of WGS 84 as the map formats write them; the
// message when a text is not a number or lies off the globe.
std::optional<std::string> SetMapPosition(Point& point, std::string_view latitudeText, std::string_view longitudeText);

// The icon (1..180), the voice (a row 0..16 or its list text) and the time (ISO 8601; with a
// zone it becomes the local time of `zone`, without one it is taken as that local time) from
// the texts of a table's columns or a document's properties, each named in its message when
// the text is no such value. An empty text is the caller's to pass over.
std::optional<std::string> SetMapIcon(Point& point, std::string_view text);
std::optional<std::string> SetMapVoice(Point& point, std::string_view text);
std::optional<std::string> SetMapTime(Point& point, std::string_view text, const ITimeZone& zone);

// True when a position in degrees lies on the globe (NaN does not).
bool IsOnGlobe(const LatLon& position);

// The error of a point a writer leaves out because it lies off the globe:
// "レコード 3 を書き出しません: 緯度 (座標 2) 139.7000000 度が ±90 度の範囲外です".
std::string LeftOutMessage(const Point& point, const LatLon& position);

// The point's time as ISO 8601 with the zone's offset, or nothing when it has no real time.
std::optional<std::string> MapTimeText(const Point& point, const ITimeZone& zone);

} // namespace tavrik

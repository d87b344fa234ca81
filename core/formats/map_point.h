#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/geo/tokyo_datum.h"
#include "core/points/point.h"
#include "core/points/point_time.h"

namespace tavrik {

// What the readers and writers of the map formats (GPX, KML, CSV, GeoJSON) share. The writers write
// positions in WGS 84 (a list in the Tokyo datum is shifted; one of unknown datum is written
// as stored), times as ISO 8601 with the offset of their zone at that time, the icon as
// "icon N" and the voice as its list text, so that the readers of ours take every field back.
// A point off the globe is left out with an error naming it; the document is still written.

// Sets a point's position from decimal degrees of WGS 84 as the map formats write them; the
// message when a text is not a number or lies off the globe.
std::optional<std::string> SetMapPosition(Point& point, std::string_view latitudeText, std::string_view longitudeText);

// The icon of a point from a map file's text (a table's column, a document's property or
// data): true when the text is an icon number 1..180, which the point then has.
bool SetMapIcon(Point& point, std::string_view text);

// The points of one file whose icon text is no icon number 1..180. The device holds icons 1..180
// only, and a file shared or edited by hand may hold a few others: such a point is read and
// takes the icon the conversion chooses for every point that gives none, and the file gets one
// warning that names the first and counts the others.
class CBadIcons {
public:
    // The point, as it is kept (its origin and name set), whose icon text was `text`.
    void Count(const Point& point, std::string_view text);
    // Adds the warning to the list's warnings, when there was such a point.
    void Warn(PointList& list) const;

private:
    std::size_t count = 0;
    std::string first; // "3 行目 「東京駅」"
    std::string firstText;
};

// The voice (a row 0..16 or its list text) and the time (ISO 8601; with a zone it becomes the
// local time of `zone`, without one it is taken as that local time) from the texts of a table's
// columns or a document's properties, each named in its message when the text is no such value.
// An empty text is the caller's to pass over.
std::optional<std::string> SetMapVoice(Point& point, std::string_view text);
std::optional<std::string> SetMapTime(Point& point, std::string_view text, const ITimeZone& zone);

// The error of a point left out: "レコード 3 を書き出しません: 緯度 (座標 2) 139.7000000 度が ±90 度の範囲外です".
std::string LeftOutMessage(const Point& point, const LatLon& position);

// The point's time with the zone's offset; nothing when it has none or it is no real time.
std::optional<std::string> MapTimeText(const Point& point, const ITimeZone& zone);

// A longitude with 9 decimals; one that rounds to +180 is written as -180, the same meridian,
// since GPX longitudes stop short of +180.
std::string MapLongitudeText(double lon);

} // namespace tavrik

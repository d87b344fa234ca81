/*
 * Checks the texts map files give for a point's position, icon, voice and time and stores the
 * results in the point, and words the times, longitudes and messages that go back out. A setter
 * with a message returns it on refusal and nothing on success; the icon's returns false instead.
 * CBadIcons gathers refused icons through Count, and Warn then turns them into one warning.
 */
#include "core/formats/map_point.h"

#include <cmath>

#include "core/geo/coordinate_degrees.h"
#include "core/points/point_fields.h"
#include "core/points/voice_table.h"
#include "core/text/quoted_name.h"
#include "core/text/text_escape.h"

namespace tavrik {

std::optional<std::string> SetMapPosition(Point& point, std::string_view latitudeText, std::string_view longitudeText)
{
    const std::optional<double> lat = ParseDegreesText(latitudeText);
    if (!lat) return "緯度が数値ではありません: " + std::string(latitudeText);
    const std::optional<double> lon = ParseDegreesText(longitudeText);
    if (!lon) return "経度が数値ではありません: " + std::string(longitudeText);
    if (!IsLatitudeOnGlobe(*lat)) return "緯度 " + std::string(latitudeText) + " が ±90 度の範囲外です";
    if (!IsLongitudeOnGlobe(*lon)) return "経度 " + std::string(longitudeText) + " が ±180 度の範囲外です";
    // Both texts are checked before either field is set, so a refused position leaves the point as
    // it was. Positions are held in 1/2048 arc-second, 7372800 to the degree: 35.5 degrees becomes
    // 261734400.
    point.latitude = *lat * kFineCountsPerDegree;
    point.longitude = *lon * kFineCountsPerDegree;
    return std::nullopt;
}

bool SetMapIcon(Point& point, std::string_view text)
{
    // A text that is no icon number also clears an icon set before.
    point.icon = ParseIconNumber(text);
    return point.icon.has_value();
}

void CBadIcons::Count(const Point& point, std::string_view text)
{
    if (count++ > 0) return;
    first = point.origin + " " + QuotedName(point.name);
    firstText = VisibleText(text);
}

void CBadIcons::Warn(PointList& list) const
{
    if (count == 0) return;
    // The count includes the point named first, so 3 bad icons are told as that one and 2 others.
    const std::string others = count > 1 ? " ほか " + std::to_string(count - 1) + " 個" : "";
    list.warnings.push_back({-1, "icon", 0,
                             first + others + ": アイコン番号「" + firstText + "」" + (count > 1 ? "など" : "") + "は " +
                                 RangeText(kMinIconNumber, kMaxIconNumber) + " にないため、変換で選ぶアイコンにします"});
}

std::optional<std::string> SetMapVoice(Point& point, std::string_view text)
{
    const auto row = ParseVoiceRow(text);
    if (!row)
        return "voice は 0 から " + std::to_string(kVoiceRowCount - 1) + " までの番号か一覧の名前で書いてください: " +
               std::string(text);
    point.voiceCode = VoiceCodeAt(*row);
    return std::nullopt;
}

std::optional<std::string> SetMapTime(Point& point, std::string_view text, const ITimeZone& zone)
{
    // A refused text leaves the point without a time, whereas SetMapVoice keeps the old voice
    // code.
    point.time = ParseIsoTime(text, zone, UnzonedTime::local);
    if (!point.time) return "time が日時ではありません: " + std::string(text);
    return std::nullopt;
}

std::string LeftOutMessage(const Point& point, const LatLon& position)
{
    std::string reasons;
    if (!IsLatitudeOnGlobe(position.lat))
        reasons += "緯度 (座標 2) " + DegreesText(position.lat) + " 度が ±90 度の範囲外";
    if (!IsLongitudeOnGlobe(position.lon))
        reasons += (reasons.empty() ? "" : "、") + std::string("経度 (座標 1) ") + DegreesText(position.lon) +
                   " 度が ±180 度の範囲外";
    if (reasons.empty()) reasons = "座標が範囲外";
    return point.origin + " を書き出しません: " + reasons + "です";
}

std::optional<std::string> MapTimeText(const Point& p, const ITimeZone& zone)
{
    if (!p.time || !IsRealTime(*p.time)) return std::nullopt;
    return FormatZonedTime(*p.time, zone);
}

std::string MapLongitudeText(double lon)
{
    std::string text = MapDegreesText(lon);
    // Compared as text, after rounding: 179.9999999996 is below 180 but also comes out as
    // 180.000000000, and so becomes -180.000000000.
    if (text == "180.000000000") text.insert(0, 1, '-');
    return text;
}

} // namespace tavrik

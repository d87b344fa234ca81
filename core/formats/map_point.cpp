#include "core/formats/map_point.h"

#include <cmath>

#include "core/geo/coordinate_degrees.h"
#include "core/points/point_fields.h"
#include "core/voice_table.h"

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

std::optional<std::string> SetMapIcon(Point& point, std::string_view text)
{
    point.icon = ParseIconNumber(text);
    if (!point.icon)
        return "icon は " + std::to_string(kMinIconNumber) + " から " + std::to_string(kMaxIconNumber) +
               " までの整数で書いてください: " + std::string(text);
    return std::nullopt;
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
    point.time = ParseIsoTime(text, zone, UnzonedTime::local);
    if (!point.time) return "time が日時ではありません: " + std::string(text);
    return std::nullopt;
}

bool IsOnGlobe(const LatLon& p) { return std::fabs(p.lat) <= kLatitudeLimit && std::fabs(p.lon) <= kLongitudeLimit; }

std::string LeftOutMessage(const Point& point, const LatLon& position)
{
    std::string reasons;
    // The negated comparisons also catch NaN.
    if (!(std::fabs(position.lat) <= kLatitudeLimit))
        reasons += "緯度 (座標 2) " + DegreesText(position.lat) + " 度が ±90 度の範囲外";
    if (!(std::fabs(position.lon) <= kLongitudeLimit))
        reasons += (reasons.empty() ? "" : "、") + std::string("経度 (座標 1) ") + DegreesText(position.lon) +
                   " 度が ±180 度の範囲外";
    if (reasons.empty()) reasons = "座標が範囲外";
    return point.origin + " を書き出しません: " + reasons + "です";
}

std::optional<std::string> MapTimeText(const Point& point, const ITimeZone& zone)
{
    if (!point.time || !IsRealTime(*point.time)) return std::nullopt;
    return FormatZonedTime(*point.time, zone);
}

} // namespace tavrik

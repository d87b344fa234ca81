#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrik {

// A date and time of day without a zone.
struct PointTime {
    int year = 2000;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0; // 0-59
    int second = 0; // 0-59

    bool operator==(const PointTime&) const = default;
};

// True for a date of the Gregorian calendar from year 0 to 9999 and a time within its day.
bool IsRealTime(const PointTime& t);

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
constexpr std::int64_t DaysFromCivil(int year, int month, int day)
{
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

// Seconds since 1970-01-01T00:00:00 of the time read as UTC, and back.
constexpr std::int64_t SecondsSinceEpoch(const PointTime& t)
{
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}
PointTime TimeAtSeconds(std::int64_t seconds);

// The zone in which a point data file's times are local times.
class ITimeZone {
public:
    virtual ~ITimeZone() = default;
    // The offset from UTC, in minutes east, of the zone at this local time.
    virtual int OffsetAtLocal(const PointTime& local) const = 0;
    // The offset at this moment, given in UTC.
    virtual int OffsetAtUtc(const PointTime& utc) const = 0;
};

// A zone of one fixed offset.
class CFixedTimeZone final : public ITimeZone {
public:
    explicit CFixedTimeZone(int offsetMinutes) : offset(offsetMinutes) {}
    int OffsetAtLocal(const PointTime&) const override { return offset; }
    int OffsetAtUtc(const PointTime&) const override { return offset; }

private:
    int offset;
};

// "+09:00", "-03:30", "+00:00" to minutes east; nothing for any other text (hours up to 14,
// minutes up to 59, the sign required).
std::optional<int> ParseZoneOffset(std::string_view text);

// The local time as ISO 8601 with the zone's offset: "2026-12-20T09:30:00+09:00".
std::string FormatZonedTime(const PointTime& local, const ITimeZone& zone);

// An ISO 8601 date and time, "YYYY-MM-DDThh:mm:ss", with optional fractional seconds (dropped)
// and an optional zone ("Z" or "+hh:mm"). A time with a zone comes back as the local time of
// `zone`; one without it is taken as `unzoned` says. Nothing when the text is not such a
// time or names no real date.
enum class UnzonedTime { utc, local };
std::optional<PointTime> ParseIsoTime(std::string_view text, const ITimeZone& zone, UnzonedTime unzoned);

} // namespace tavrik

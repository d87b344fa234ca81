/*
 * Checks, reads and writes dates and times, and moves them between UTC and a zone's local time
 * through a count of seconds since 1970. The text readers walk a position `k` from left to right
 * with Digits and Take, and give up at the first part that does not fit. ParseIsoTime checks the
 * date with IsRealTime before any arithmetic, and takes the offset to apply from the ITimeZone it
 * is given.
 */
#include "core/points/point_time.h"

#include <cstdio>

namespace tavrik {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr int kMaxZoneHours = 14;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    // The month must already be 1 to 12, as it indexes the table; IsRealTime tests it before
    // calling.
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Reads exactly `count` digits at `k`, advancing it.
std::optional<int> Digits(std::string_view text, std::size_t& k, int count)
{
    // The first test keeps the unsigned subtraction from wrapping when `k` lies past the end.
    if (k > text.size() || text.size() - k < static_cast<std::size_t>(count)) return std::nullopt;
    int value = 0;
    for (int n = 0; n < count; ++n, ++k) {
        const char c = text[k];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Leaves `k` alone on a mismatch, so that a caller can try one character after another, as with
// '+' and '-'.
bool Take(std::string_view text, std::size_t& k, char c)
{
    if (k >= text.size() || text[k] != c) return false;
    ++k;
    return true;
}

} // namespace

bool IsRealTime(const PointTime& t)
{
    if (t.year < 0 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1) return false;
    return t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
           t.second >= 0 && t.second <= 59;
}

PointTime TimeAtSeconds(std::int64_t seconds)
{
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t rest = seconds % kSecondsPerDay;
    // Division truncates toward zero, so -1 second gives day 0 and rest -1; this makes it day -1
    // and rest 86399, which is 23:59:59 on 1969-12-31.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    // The inverse of DaysFromCivil.
    const std::int64_t z = days + 719468;
    // An era is 400 years, or 146097 days, counted from 1 March so that a leap day ends its year.
    // Taking off 146096 first rounds negative days down.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes
    // 146096 - 100 + 4 - 1 = 145999, which is still year 399.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0. For 1970-01-01 dayOfYear is 306 and mp is 10, which gives day
    // 1 and month 1; January and February then add 1 to the year.
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    PointTime t;
    t.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::optional<int> ParseZoneOffset(std::string_view text)
{
    std::size_t k = 0;
    int sign = 0;
    if (Take(text, k, '+')) {
        sign = 1;
    } else if (Take(text, k, '-')) {
        sign = -1;
    } else {
        return std::nullopt;
    }
    const auto hours = Digits(text, k, 2);
    if (!hours || !Take(text, k, ':')) return std::nullopt;
    const auto minutes = Digits(text, k, 2);
    if (!minutes || k != text.size() || *hours > kMaxZoneHours || *minutes > 59) return std::nullopt;
    // The sign covers hours and minutes alike: "-03:30" is -210.
    return sign * (*hours * 60 + *minutes);
}

std::string FormatZonedTime(const PointTime& t, const ITimeZone& zone)
{
    const int offset = zone.OffsetAtLocal(t);
    // Split without its sign, as / and % of a negative offset would put a second minus into the
    // text.
    const int magnitude = offset < 0 ? -offset : offset;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

std::optional<PointTime> ParseIsoTime(std::string_view text, const ITimeZone& zone, UnzonedTime unzoned)
{
    std::size_t k = 0;
    PointTime t;
    const auto year = Digits(text, k, 4);
    if (!year || !Take(text, k, '-')) return std::nullopt;
    const auto month = Digits(text, k, 2);
    if (!month || !Take(text, k, '-')) return std::nullopt;
    const auto day = Digits(text, k, 2);
    if (!day || !(Take(text, k, 'T') || Take(text, k, ' '))) return std::nullopt;
    const auto hour = Digits(text, k, 2);
    if (!hour || !Take(text, k, ':')) return std::nullopt;
    const auto minute = Digits(text, k, 2);
    if (!minute || !Take(text, k, ':')) return std::nullopt;
    const auto second = Digits(text, k, 2);
    if (!second) return std::nullopt;
    t = {*year, *month, *day, *hour, *minute, *second};
    if (!IsRealTime(t)) return std::nullopt;
    if (Take(text, k, '.')) {
        const std::size_t digitsStart = k;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
        // A point needs at least one digit after it; the fraction is dropped, not rounded.
        if (k == digitsStart) return std::nullopt;
    }
    std::optional<int> offset;
    if (Take(text, k, 'Z')) {
        offset = 0;
    } else if (k < text.size()) {
        offset = ParseZoneOffset(text.substr(k));
        if (!offset) return std::nullopt;
        k = text.size();
    }
    // Catches what follows a 'Z', as in "Z1".
    if (k != text.size()) return std::nullopt;
    if (!offset) {
        if (unzoned == UnzonedTime::local) return t;
        offset = 0;
    }
    // With +09:00, 00:30 on the 20th becomes 15:30 UTC on the 19th. The zone is then asked at that
    // UTC moment, since its offset may change over the year.
    const PointTime utc = TimeAtSeconds(SecondsSinceEpoch(t) - *offset * 60);
    return TimeAtSeconds(SecondsSinceEpoch(utc) + zone.OffsetAtUtc(utc) * 60);
}

} // namespace tavrik

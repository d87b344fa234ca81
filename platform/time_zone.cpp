#include "platform/time_zone.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace tavrik {

namespace {

#ifdef _WIN32
// The offset in minutes of the system's zone at this moment, by the zone's rules for its year
// (the C runtime's localtime refuses moments before 1970).
int OffsetAt(std::int64_t moment)
{
    const PointTime utc = TimeAtSeconds(moment);
    if (utc.year < 1601 || utc.year > 30827) return 0; // outside what SYSTEMTIME holds
    SYSTEMTIME universal{};
    universal.wYear = static_cast<WORD>(utc.year);
    universal.wMonth = static_cast<WORD>(utc.month);
    universal.wDay = static_cast<WORD>(utc.day);
    universal.wHour = static_cast<WORD>(utc.hour);
    universal.wMinute = static_cast<WORD>(utc.minute);
    universal.wSecond = static_cast<WORD>(utc.second);
    SYSTEMTIME local{};
    if (!::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) return 0;
    const PointTime reading{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
    return static_cast<int>((SecondsSinceEpoch(reading) - moment) / 60);
}
#else
// The offset in minutes of the zone at this moment: the local reading taken as UTC, less the
// moment itself.
int OffsetAt(std::int64_t seconds)
{
    const auto moment = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) return 0;
    const PointTime reading{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                            local.tm_sec};
    return static_cast<int>((SecondsSinceEpoch(reading) - static_cast<std::int64_t>(moment)) / 60);
}
#endif

} // namespace

int CSystemTimeZone::OffsetAtUtc(const PointTime& utc) const
{
    return OffsetAt(SecondsSinceEpoch(utc));
}

int CSystemTimeZone::OffsetAtLocal(const PointTime& local) const
{
    // The offset at the moment the local time would be in the zone's standard offset, then
    // once more at the moment that offset gives: right on either side of a change.
    const std::int64_t asUtc = SecondsSinceEpoch(local);
    const int first = OffsetAt(asUtc);
    return OffsetAt(asUtc - first * 60LL);
}

} // namespace tavrik

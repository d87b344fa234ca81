#include "platform/time_zone.h"

#include <ctime>

namespace tavrik {

namespace {

// The offset in minutes of the zone at this moment: the local reading taken as UTC, less the
// moment itself.
int OffsetAt(std::time_t moment)
{
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &moment) != 0) return 0;
#else
    if (localtime_r(&moment, &local) == nullptr) return 0;
#endif
    const PointTime reading{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                            local.tm_sec};
    return static_cast<int>((SecondsSinceEpoch(reading) - static_cast<std::int64_t>(moment)) / 60);
}

} // namespace

int CSystemTimeZone::OffsetAtUtc(const PointTime& utc) const
{
    return OffsetAt(static_cast<std::time_t>(SecondsSinceEpoch(utc)));
}

int CSystemTimeZone::OffsetAtLocal(const PointTime& local) const
{
    // The offset at the moment the local time would be in the zone's standard offset, then
    // once more at the moment that offset gives: right on either side of a change.
    const std::int64_t asUtc = SecondsSinceEpoch(local);
    const int first = OffsetAt(static_cast<std::time_t>(asUtc));
    return OffsetAt(static_cast<std::time_t>(asUtc - first * 60LL));
}

} // namespace tavrik

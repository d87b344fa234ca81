#include "platform/clock.h"

namespace tavrik {

LocalTime CSystemClock::Now()
{
    // One conversion reads the clock for every record: the broken-down time is worked out once
    // for each second.
    const std::time_t now = std::time(nullptr);
    if (now == cachedSecond) return cachedTime;

    std::tm parts{};
    if (::localtime_r(&now, &parts) == nullptr) return LocalTime{};
    cachedTime.year = parts.tm_year + 1900;
    cachedTime.month = parts.tm_mon + 1;
    cachedTime.day = parts.tm_mday;
    cachedTime.hour = parts.tm_hour;
    cachedTime.minute = parts.tm_min;
    cachedTime.second = parts.tm_sec;
    cachedSecond = now;
    return cachedTime;
}

} // namespace tavrik

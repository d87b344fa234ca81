/*
 * Reads the system's local wall clock, leaving out the milliseconds SYSTEMTIME carries.
 */
#include "platform/clock.h"

#include <windows.h>

namespace tavrik {

LocalTime CSystemClock::Now()
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

} // namespace tavrik

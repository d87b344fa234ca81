#pragma once

#include "platform/clock.h"

namespace tavrik::testing {

// A clock that reads what the test set, and counts its readings.
class CFixedClock : public IClock {
public:
    explicit CFixedClock(LocalTime time = {2006, 2, 10, 12, 34, 56}) : time(time) {}
    LocalTime Now() override
    {
        ++readings;
        return time;
    }

    LocalTime time;
    int readings = 0;
};

} // namespace tavrik::testing

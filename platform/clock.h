#pragma once

#include <ctime>

namespace tavrik {

// One reading of the local clock.
struct LocalTime {
    int year = 2000;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual LocalTime Now() = 0;
};

// The system's local time.
class CSystemClock final : public IClock {
public:
    LocalTime Now() override;

private:
    std::time_t cachedSecond = -1;
    LocalTime cachedTime;
};

} // namespace tavrik

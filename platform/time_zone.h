#pragma once

#include "core/points/point_time.h"

namespace tavrik {

// The zone the program runs in, with its daylight saving rules: TZ on Linux, the system's
// zone setting on Windows.
class CSystemTimeZone final : public ITimeZone {
public:
    int OffsetAtLocal(const PointTime& local) const override;
    int OffsetAtUtc(const PointTime& utc) const override;
};

} // namespace tavrik

#pragma once

#include "core/formats/point_writer.h"
#include "core/points/point_time.h"

namespace tavrik {

// GPX 1.1: one <wpt> per point with <time>, <name>, <desc> (the voice), <sym> (the icon), as
// every map writer writes them (see map_point.h).
class CGpxWriter final : public IPointWriter {
public:
    explicit CGpxWriter(const ITimeZone& zone) : zone(zone) {}
    WriteResult Write(const PointList& list) override;

private:
    const ITimeZone& zone;
};

} // namespace tavrik

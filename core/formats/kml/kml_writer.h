#pragma once

#include "core/formats/point_writer.h"
#include "core/points/point_time.h"

namespace tavrik {

// KML 2.2: one <Placemark> per point with <name>, <TimeStamp>, <ExtendedData> (icon, voice)
// and <Point>, as every map writer writes them (see map_point.h).
class CKmlWriter final : public IPointWriter {
public:
    explicit CKmlWriter(const ITimeZone& zone) : zone(zone) {}
    WriteResult Write(const PointList& list) override;

private:
    const ITimeZone& zone;
};

} // namespace tavrik

#pragma once

#include "core/formats/point_writer.h"
#include "core/points/point_time.h"

namespace tavrik {

// GeoJSON (RFC 7946): a FeatureCollection of one Feature per point, its properties "name", "icon"
// (a number), "voice" (the list text) and "time" (ISO 8601 with the offset of `zone` at that
// time), each but the name only when the point has it, and a Point geometry [lon, lat] in
// degrees of WGS 84 with 9 decimals, as the other map writers write them (see CGpxWriter), so
// that the GeoJSON reader takes every field back. A point off the globe is left out with an
// error naming it; the document is still written.
class CGeoJsonWriter final : public IPointWriter {
public:
    explicit CGeoJsonWriter(const ITimeZone& zone) : zone(zone) {}
    WriteResult Write(const PointList& list) override;

private:
    const ITimeZone& zone;
};

} // namespace tavrik

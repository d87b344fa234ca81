#pragma once

#include "core/formats/point_writer.h"
#include "core/points/point_time.h"

namespace tavrik {

// CSV by RFC 4180 with CRLF line ends: the header "name,lat,lon,icon,voice,time", then one row
// per point; a field with a comma, a quote, a line break or blanks at its ends is quoted. The
// fields are written as every map writer writes them (see map_point.h).
class CCsvWriter final : public IPointWriter {
public:
    explicit CCsvWriter(const ITimeZone& zone) : zone(zone) {}
    WriteResult Write(const PointList& list) override;

private:
    const ITimeZone& zone;
};

} // namespace tavrik

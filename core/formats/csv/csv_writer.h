#pragma once

#include "core/formats/point_writer.h"
#include "core/points/point_time.h"

namespace tavrik {

// CSV by RFC 4180 with CRLF line ends: the header "name,lat,lon,icon,voice,time", then one row
// per point; a field with a comma, a quote, a line break or blanks at its ends is quoted, and a
// name or voice that starts like a formula gets an apostrophe before it (csv_formula_guard.h),
// which CCsvReader takes off again; an empty name is written "" so that the reader leaves it
// empty. The fields are written as every map writer writes them
// (see map_point.h).
class CCsvWriter final : public IPointWriter {
public:
    explicit CCsvWriter(const ITimeZone& zone) : zone(zone) {}
    WriteResult Write(const PointList& list) override;

private:
    const ITimeZone& zone;
};

} // namespace tavrik

#pragma once

#include <string>

#include "core/formats/point_keeping.h"
#include "core/formats/point_reader.h"
#include "core/formats/xml_events.h"
#include "core/points/point_time.h"

namespace tavrik {

// GPX 1.0 and 1.1: every <wpt>, and with `routeAndTrackPoints` every <rtept> and <trkpt> after
// them in document order. Per point: lat and lon (WGS 84), <name>, <time> (as the local time
// of `zone`; a time without a zone is UTC, as GPX defines it), <sym> "icon N" as the icon,
// <desc> as the voice when it is one of the voice texts. A <wpt> without a <name> takes the
// file's name and its number among the file's waypoints (UnnamedPointName), with one warning;
// an empty <name/>, as the GPX writer writes a point without a name, stays empty. Of the points
// beyond the limits of `keeping` only the position is read (see CPointKeeper).
class CGpxReader final : public IPointReader {
public:
    CGpxReader(IXmlParser& parser, const ITimeZone& zone, bool routeAndTrackPoints = false, PointKeeping keeping = {},
               std::string fileName = {})
        : parser(parser), zone(zone), routeAndTrackPoints(routeAndTrackPoints), keeping(keeping),
          fileName(std::move(fileName))
    {
    }
    std::optional<ReadFailure> Read(std::string_view bytes, PointList& list) override;

private:
    IXmlParser& parser;
    const ITimeZone& zone;
    bool routeAndTrackPoints;
    PointKeeping keeping;
    std::string fileName;
};

} // namespace tavrik

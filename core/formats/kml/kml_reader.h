#pragma once

#include "core/formats/point_reader.h"
#include "core/formats/xml_events.h"
#include "core/points/point_time.h"

namespace tavrik {

// KML 2.2: every <Placemark> that holds a <Point>, at any depth of folders and documents;
// placemarks of lines (<LineString>) are counted in the list's paths, their points read only
// with `linePoints` (after the points, numbered along each line), and areas are counted. Per point: <coordinates> "lon,lat[,alt]"
// (WGS 84), <name>, <TimeStamp><when> (as the local time of `zone`; without a zone UTC), and
// the icon and voice from <ExtendedData> <Data name="icon"> and <Data name="voice"> (a voice
// text), or the voice from <description> when it is one of the voice texts.
class CKmlReader final : public IPointReader {
public:
    CKmlReader(IXmlParser& parser, const ITimeZone& zone, bool linePoints = false)
        : parser(parser), zone(zone), linePoints(linePoints)
    {
    }
    std::optional<ReadFailure> Read(std::string_view bytes, PointList& list) override;

private:
    IXmlParser& parser;
    const ITimeZone& zone;
    bool linePoints;
};

} // namespace tavrik

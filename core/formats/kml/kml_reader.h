#pragma once

#include "core/formats/point_reader.h"
#include "core/formats/xml_events.h"
#include "core/points/point_time.h"

namespace tavrik {

// KML 2.2: every <Placemark> that holds a <Point>, at any depth of folders and documents;
// placemarks of lines and areas are passed over. Per point: <coordinates> "lon,lat[,alt]"
// (WGS 84), <name>, <TimeStamp><when> (as the local time of `zone`; without a zone UTC), and
// the icon and voice from <ExtendedData> <Data name="icon"> and <Data name="voice"> (a voice
// text), or the voice from <description> when it is one of the voice texts.
class CKmlReader final : public IPointReader {
public:
    CKmlReader(IXmlParser& parser, const ITimeZone& zone) : parser(parser), zone(zone) {}
    std::optional<std::string> Read(std::string_view bytes, PointList& list) override;

private:
    IXmlParser& parser;
    const ITimeZone& zone;
};

} // namespace tavrik

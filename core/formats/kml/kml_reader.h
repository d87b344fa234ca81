#pragma once

#include <string>

#include "core/formats/point_keeping.h"
#include "core/formats/point_reader.h"
#include "core/formats/xml_events.h"
#include "core/points/point_time.h"

namespace tavrik {

// KML 2.2 and 2.3: every <Point> of a <Placemark>, each of a <MultiGeometry> among them, at any
// depth of folders and documents. Per placemark, given to each of its points: <name>,
// <TimeStamp><when> (as the local time of `zone`; without a zone UTC), and the icon and voice
// from <ExtendedData> <Data name="icon"> and <Data name="voice"> (a voice text), or the voice
// from <description> when it is one of the voice texts. A placemark without a <name> gives its
// points the file's name and their number among the file's points (UnnamedPointName), with one
// warning; an empty <name/>, as the KML writer writes a point without a name, stays empty.
// Lines (<LineString>) and tracks (<gx:Track>, KML 2.3's <Track>, with their <when> as the
// times of their points) are counted in the list's paths, their points read only with
// `linePoints` (after the placemarks' points, numbered along each); areas are counted, and
// placemarks that give only an <address> are counted in one warning. Of the points beyond the
// limits of `keeping` only the position is read (see CPointKeeper).
class CKmlReader final : public IPointReader {
public:
    CKmlReader(IXmlParser& parser, const ITimeZone& zone, bool linePoints = false, PointKeeping keeping = {},
               std::string fileName = {})
        : parser(parser), zone(zone), linePoints(linePoints), keeping(keeping), fileName(std::move(fileName))
    {
    }
    std::optional<ReadFailure> Read(std::string_view bytes, PointList& list) override;

private:
    IXmlParser& parser;
    const ITimeZone& zone;
    bool linePoints;
    PointKeeping keeping;
    std::string fileName;
};

} // namespace tavrik

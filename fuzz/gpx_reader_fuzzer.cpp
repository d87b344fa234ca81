// The GPX reader on any bytes, waypoints alone and with route and track points, and what it
// keeps under a limit.
#include "core/formats/gpx/gpx_reader.h"
#include "fuzz/point_reader_property.h"
#include "platform/xml/xml_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavrik::CXmlParser parser;
    const tavrik::CFixedTimeZone zone(9 * 60);
    tavrik::CGpxReader waypoints(parser, zone);
    tavrik::fuzz::CheckAcceptedPoints(waypoints, data, size);
    tavrik::CGpxReader all(parser, zone, true);
    tavrik::fuzz::CheckAcceptedPoints(all, data, size);
    tavrik::fuzz::CheckKeepingAgrees(
        [&](const tavrik::PointKeeping& keeping, std::string_view bytes, tavrik::PointList& list) {
            return tavrik::CGpxReader(parser, zone, false, keeping, "fuzz").Read(bytes, list).has_value();
        },
        data, size);
    return 0;
}

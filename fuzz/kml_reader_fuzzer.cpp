// The KML reader on any bytes: its points alone and with those of lines and tracks, and what it
// keeps under a limit.
#include "core/formats/kml/kml_reader.h"
#include "fuzz/point_reader_property.h"
#include "platform/xml/xml_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavrik::CXmlParser parser;
    const tavrik::CFixedTimeZone zone(-5 * 60);
    tavrik::CKmlReader reader(parser, zone);
    tavrik::fuzz::CheckAcceptedPoints(reader, data, size);
    tavrik::CKmlReader all(parser, zone, true);
    tavrik::fuzz::CheckAcceptedPoints(all, data, size);
    tavrik::fuzz::CheckKeepingAgrees(
        [&](const tavrik::PointKeeping& keeping, std::string_view bytes, tavrik::PointList& list) {
            return tavrik::CKmlReader(parser, zone, false, keeping, "fuzz").Read(bytes, list).has_value();
        },
        data, size);
    return 0;
}

// The OpenStreetMap reader on any bytes, and what it keeps under a limit.
#include "core/formats/osm/osm_reader.h"
#include "fuzz/point_reader_property.h"
#include "platform/xml/xml_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavrik::CXmlParser parser;
    tavrik::COsmReader reader(parser);
    tavrik::fuzz::CheckAcceptedPoints(reader, data, size);
    tavrik::fuzz::CheckKeepingAgrees(
        [&](const tavrik::PointKeeping& keeping, std::string_view bytes, tavrik::PointList& list) {
            return tavrik::COsmReader(parser, keeping).Read(bytes, list).has_value();
        },
        data, size);
    return 0;
}

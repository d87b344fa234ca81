// The KML reader on any bytes.
#include "core/formats/kml/kml_reader.h"
#include "fuzz/point_reader_property.h"
#include "platform/xml/xml_parser.h"

// Parser, zone and reader are made anew for each input, so none of them carries anything over from
// an earlier one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavrik::CXmlParser parser;
    const tavrik::CFixedTimeZone zone(-5 * 60);
    tavrik::CKmlReader reader(parser, zone);
    tavrik::fuzz::CheckAcceptedPoints(reader, data, size);
    return 0;
}

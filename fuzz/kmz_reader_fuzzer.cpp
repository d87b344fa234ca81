// A KMZ archive on any bytes: the document unpacked from it, read by the KML reader.
#include "core/formats/kml/kml_reader.h"
#include "fuzz/point_reader_property.h"
#include "platform/xml/xml_parser.h"
#include "platform/zip/kmz_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kLimit = 1 << 20;
    const tavrik::KmzContent content =
        tavrik::ExtractKmlFromKmz(std::string_view(reinterpret_cast<const char*>(data), size), kLimit);
    // Two booleans compared with != must differ: either there is a document and no problem text,
    // or a problem text and no document.
    FUZZ_CHECK(content.kml.has_value() != !content.problem.empty());
    // A refused archive is a valid outcome; only an unpacked document within the 1 MiB limit goes
    // on to the reader.
    if (!content.kml) return 0;
    FUZZ_CHECK(content.kml->size() <= kLimit);
    tavrik::CXmlParser parser;
    const tavrik::CFixedTimeZone zone(9 * 60);
    tavrik::CKmlReader reader(parser, zone);
    tavrik::fuzz::CheckAcceptedPoints(reader, reinterpret_cast<const std::uint8_t*>(content.kml->data()), content.kml->size());
    return 0;
}

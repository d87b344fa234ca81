// The CSV reader on any bytes.
#include "core/formats/csv/csv_reader.h"
#include "fuzz/point_reader_property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const tavrik::CFixedTimeZone zone(9 * 60);
    tavrik::CCsvReader reader(zone);
    tavrik::fuzz::CheckAcceptedPoints(reader, data, size);
    return 0;
}

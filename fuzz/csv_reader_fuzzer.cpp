// The CSV reader on any bytes, in each encoding it can be told: the first byte picks one. Every
// name and warning it gives is well-formed UTF-8, its cells cut after whole characters.
#include "core/formats/csv/csv_reader.h"
#include "fuzz/point_reader_property.h"
#include "fuzz/utf8_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    constexpr tavrik::TextEncoding kEncodings[] = {tavrik::TextEncoding::automatic, tavrik::TextEncoding::utf8,
                                                   tavrik::TextEncoding::cp932, tavrik::TextEncoding::utf16};
    tavrik::PointReadOptions options;
    options.encoding = kEncodings[data[0] % 4];
    options.fileName = "fuzz";
    const tavrik::CFixedTimeZone zone(9 * 60);
    tavrik::CCsvReader reader(zone, options);
    tavrik::PointList list;
    if (!reader.Read(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), list)) {
        for (const tavrik::Point& point : list.points) FUZZ_CHECK(tavrik::fuzz::IsWellFormedUtf8(point.name));
        for (const tavrik::PointFileProblem& warning : list.warnings)
            FUZZ_CHECK(tavrik::fuzz::IsWellFormedUtf8(warning.message));
    }
    tavrik::fuzz::CheckAcceptedPoints(reader, data + 1, size - 1);
    return 0;
}

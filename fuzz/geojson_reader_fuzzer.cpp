// The GeoJSON reader on any bytes. Besides the property of every reader: what it accepts, its
// writer writes and it reads back as the same points.
#include <cmath>

#include "core/formats/geojson/geojson_reader.h"
#include "core/formats/geojson/geojson_writer.h"
#include "core/geo/coordinate_degrees.h"
#include "fuzz/point_reader_property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const tavrik::CFixedTimeZone zone(-5 * 60);
    tavrik::CGeoJsonReader reader(zone);
    tavrik::fuzz::CheckAcceptedPoints(reader, data, size);

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tavrik::LooksLikeGeoJson(bytes);
    tavrik::PointList list;
    if (reader.Read(bytes, list)) return 0;
    const tavrik::WriteResult written = tavrik::CGeoJsonWriter(zone).Write(list);
    FUZZ_CHECK(written.errors.empty());
    FUZZ_CHECK(tavrik::LooksLikeGeoJson(written.bytes));
    tavrik::PointList back;
    FUZZ_CHECK(!reader.Read(written.bytes, back));
    FUZZ_CHECK(back.points.size() == list.points.size());
    // 9 decimals: within half a billionth of a degree.
    constexpr double kWritten = 0.6e-9 * tavrik::kFineCountsPerDegree;
    for (std::size_t k = 0; k < list.points.size(); ++k) {
        const tavrik::Point& a = list.points[k];
        const tavrik::Point& b = back.points[k];
        FUZZ_CHECK(b.name == a.name);
        FUZZ_CHECK(std::fabs(b.latitude - a.latitude) <= kWritten);
        FUZZ_CHECK(std::fabs(b.longitude - a.longitude) <= kWritten);
        FUZZ_CHECK(b.icon == a.icon);
        FUZZ_CHECK(b.voiceCode == a.voiceCode);
        FUZZ_CHECK(b.time == a.time);
    }
    return 0;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/formats/geojson/geojson_writer.h"
#include "core/formats/listing_writers.h"
#include "core/formats/csv/csv_writer.h"
#include "core/formats/gpx/gpx_writer.h"
#include "core/formats/kml/kml_writer.h"
#include "core/formats/point_reader.h"
#include "core/formats/pnt/pnt_writer.h"
#include "core/geo/datum_shift.h"
#include "core/formats/pnt/point_data_check.h"
#include "core/formats/pnt/point_data_file.h"
#include "fuzz/counting_sink.h"
#include "fuzz/fuzz_check.h"
#include "platform/clock.h"

namespace tavrik::fuzz {

class CFuzzClock final : public IClock {
public:
    LocalTime Now() override { return {2026, 12, 20, 9, 30, 0}; }
};

// What a reader accepts the point data file writer writes as a file that the check of
// inspect finds without a problem, in both datums; refused points are named and nothing is
// written then. Every other writer takes the list too.
inline void CheckAcceptedPoints(IPointReader& reader, const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PointList list;
    if (reader.Read(bytes, list)) return; // refused with a message: nothing to write
    for (const Datum datum : {Datum::wgs84, Datum::tokyo}) {
        PointList device = list;
        ShiftToDatum(device, datum);
        CCountingSink sink;
        CFuzzClock clock;
        const WriteResult written = CPntWriter(sink, clock, {}).Write(device);
        if (!written.errors.empty()) {
            FUZZ_CHECK(written.bytes.empty());
            continue;
        }
        FUZZ_CHECK(written.bytes.size() == kPntFileSize);
        const PointDataReport report =
            CheckPointData(std::span(reinterpret_cast<const std::uint8_t*>(written.bytes.data()), written.bytes.size()));
        FUZZ_CHECK(report.problems.empty());
        FUZZ_CHECK(report.records.size() == device.points.size());
    }
    const CFixedTimeZone zone(9 * 60);
    CGpxWriter(zone).Write(list);
    CKmlWriter(zone).Write(list);
    CCsvWriter(zone).Write(list);
    CGeoJsonWriter(zone).Write(list);
    CJsonListingWriter({"fuzz", Datum::unknown}).Write(list);
}

// A reader told to keep a few points keeps a part of what it reads without the limit, in the same
// order and the same, and counts the others: `read(keeping, bytes, list)` reads with a keeping.
template <typename Read>
void CheckKeepingAgrees(Read read, const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PointList all;
    if (read(PointKeeping{}, bytes, all)) return;
    for (const Datum device : {Datum::tokyo, Datum::wgs84}) {
        const PointKeeping keeping{2, 1, device};
        PointList kept;
        FUZZ_CHECK(!read(keeping, bytes, kept)); // a reader that keeps less refuses nothing more
        FUZZ_CHECK(kept.points.size() + kept.unkeptPoints + kept.unkeptOutside == all.points.size());
        std::size_t k = 0;
        for (const Point& p : kept.points) {
            while (k < all.points.size() && !(all.points[k].latitude == p.latitude && all.points[k].longitude == p.longitude &&
                                              all.points[k].name == p.name && all.points[k].time == p.time &&
                                              all.points[k].icon == p.icon && all.points[k].voiceCode == p.voiceCode))
                ++k;
            FUZZ_CHECK(k < all.points.size());
            ++k;
        }
    }
}

} // namespace tavrik::fuzz

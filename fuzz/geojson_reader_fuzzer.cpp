// The GeoJSON and the Overpass JSON readers on any bytes. Besides the property of every reader:
// what the GeoJSON reader accepts, its writer writes and it reads back as the same points; a
// fault of the JSON is told by both readers, the same, whatever else the text holds; a reader
// keeping a few points keeps those the keeper's rule picks from all it reads, and counts the
// others; reading the points of lines changes none of the other points; a field the lister of
// names gives is never refused as missing.
#include <cmath>

#include "core/formats/geojson/geojson_reader.h"
#include "core/formats/geojson/geojson_writer.h"
#include "core/formats/json/json_cursor.h"
#include "core/formats/osm/overpass_reader.h"
#include "core/geo/coordinate_degrees.h"
#include "fuzz/point_reader_property.h"

namespace {

using namespace tavrik;

// The keeping of a conversion that writes a few points: the first 3 the device holds and the
// first of those it cannot.
PointKeeping FewPoints()
{
    PointKeeping keeping;
    keeping.limit = 3;
    keeping.outsideLimit = 1;
    keeping.device = Datum::tokyo;
    return keeping;
}

bool SameReadPoint(const Point& a, const Point& b)
{
    // An unnamed point is named by its number among those kept, which the keeping changes.
    const bool generatedName = a.name.starts_with("地点 ");
    return a.origin == b.origin && a.latitude == b.latitude && a.longitude == b.longitude && a.icon == b.icon &&
           a.voiceCode == b.voiceCode && a.time == b.time && a.path == b.path && a.pathNumber == b.pathNumber &&
           (generatedName || a.name == b.name);
}

// `few`, read under FewPoints(), holds what that keeping picks of `all` in its order, and
// counts the rest.
void CheckKeeping(const PointList& all, const PointList& few)
{
    const PointKeeping keeping = FewPoints();
    std::size_t inside = 0, outside = 0, k = 0;
    for (const Point& p : all.points) {
        const bool fits = FitsDeviceRange(p, all.datum, keeping.device);
        std::size_t& kept = fits ? inside : outside;
        if (kept == (fits ? keeping.limit : keeping.outsideLimit)) continue;
        ++kept;
        FUZZ_CHECK(k < few.points.size());
        FUZZ_CHECK(SameReadPoint(p, few.points[k]));
        ++k;
    }
    FUZZ_CHECK(k == few.points.size());
    FUZZ_CHECK(few.points.size() + few.unkeptPoints + few.unkeptOutside == all.points.size());
}

// True for a message of the form JsonFaultMessage gives (a message of another fault may quote
// the same words from the text).
bool IsJsonFaultMessage(std::string_view text)
{
    if (text.starts_with("JSON の入れ子が深すぎます")) return true;
    const std::size_t digits = text.find_first_not_of("0123456789");
    return digits > 0 && digits != std::string_view::npos && text.substr(digits).starts_with(" 行目: JSON として読めません (");
}

// Of a text that is no JSON, each reader says where, as the cursor does; of one that is, no
// reader says it is not.
void CheckJsonFaults(std::string_view bytes, const std::optional<ReadFailure>& failure)
{
    CJsonCursor json(bytes);
    if (json.Skip() && json.Finish()) {
        FUZZ_CHECK(!failure || !IsJsonFaultMessage(failure->text));
    } else {
        FUZZ_CHECK(failure && failure->text == JsonFaultMessage(json));
    }
}

// Naming the points by a field the lister gives never refuses the file for lacking it.
template <typename Reader, typename... Settings>
void CheckListedFields(std::string_view bytes, const std::optional<std::vector<std::string>>& fields, const Settings&... settings)
{
    if (!fields) return;
    for (std::size_t k = 0; k < fields->size() && k < 3; ++k) {
        PointReadOptions options;
        options.nameField = (*fields)[k];
        PointList list;
        const std::optional<ReadFailure> failure = Reader(settings..., options).Read(bytes, list);
        FUZZ_CHECK(!failure || failure->kind != ReadFailureKind::missingNameField);
    }
}

void FuzzGeoJson(std::string_view bytes, const std::uint8_t* data, std::size_t size)
{
    const CFixedTimeZone zone(-5 * 60);
    CGeoJsonReader reader(zone);
    fuzz::CheckAcceptedPoints(reader, data, size);
    LooksLikeGeoJson(bytes);

    PointList list;
    const std::optional<ReadFailure> failure = reader.Read(bytes, list);
    CheckJsonFaults(bytes, failure);
    PointReadOptions few;
    few.keeping = FewPoints();
    PointList kept;
    const std::optional<ReadFailure> keptFailure = CGeoJsonReader(zone, few).Read(bytes, kept);
    if (!failure) FUZZ_CHECK(!keptFailure); // what it reads is a part of what the other reads
    if (!failure && !keptFailure) CheckKeeping(list, kept);

    PointList withLines;
    const std::optional<ReadFailure> linesFailure = CGeoJsonReader(zone, {}, true).Read(bytes, withLines);
    if (!failure && !linesFailure) {
        std::size_t others = 0, onLines = 0;
        for (const Point& p : withLines.points) {
            if (p.path >= 0) {
                ++onLines;
                continue;
            }
            FUZZ_CHECK(others < list.points.size() && onLines == 0); // the points of lines come last
            FUZZ_CHECK(SameReadPoint(list.points[others], p));
            ++others;
        }
        FUZZ_CHECK(others == list.points.size());
        std::size_t counted = 0;
        for (const PointPath& path : withLines.paths) counted += static_cast<std::size_t>(path.pointCount);
        FUZZ_CHECK(counted == onLines);
    }

    CheckListedFields<CGeoJsonReader>(bytes, GeoJsonPropertyKeys(bytes), zone);

    if (failure) return;
    const WriteResult written = CGeoJsonWriter(zone).Write(list);
    FUZZ_CHECK(written.errors.empty());
    FUZZ_CHECK(LooksLikeGeoJson(written.bytes));
    PointList back;
    FUZZ_CHECK(!reader.Read(written.bytes, back));
    FUZZ_CHECK(back.points.size() == list.points.size());
    // 9 decimals: within half a billionth of a degree.
    constexpr double kWritten = 0.6e-9 * kFineCountsPerDegree;
    for (std::size_t k = 0; k < list.points.size(); ++k) {
        const Point& a = list.points[k];
        const Point& b = back.points[k];
        FUZZ_CHECK(b.name == a.name);
        FUZZ_CHECK(std::fabs(b.latitude - a.latitude) <= kWritten);
        FUZZ_CHECK(std::fabs(b.longitude - a.longitude) <= kWritten);
        FUZZ_CHECK(b.icon == a.icon);
        FUZZ_CHECK(b.voiceCode == a.voiceCode);
        FUZZ_CHECK(b.time == a.time);
    }
}

void FuzzOverpass(std::string_view bytes, const std::uint8_t* data, std::size_t size)
{
    COverpassReader reader;
    fuzz::CheckAcceptedPoints(reader, data, size);
    LooksLikeOverpassJson(bytes);

    PointList list;
    const std::optional<ReadFailure> failure = reader.Read(bytes, list);
    CheckJsonFaults(bytes, failure);
    if (!failure)
        for (const Point& p : list.points) FUZZ_CHECK(!p.name.empty()); // only named nodes are points
    PointReadOptions few;
    few.keeping = FewPoints();
    PointList kept;
    const std::optional<ReadFailure> keptFailure = COverpassReader(few).Read(bytes, kept);
    if (!failure) FUZZ_CHECK(!keptFailure);
    if (!failure && !keptFailure) CheckKeeping(list, kept);

    CheckListedFields<COverpassReader>(bytes, OverpassTagKeys(bytes));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FuzzGeoJson(bytes, data, size);
    FuzzOverpass(bytes, data, size);
    return 0;
}

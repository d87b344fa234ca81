#include "core/formats/point_keeping.h"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <vector>

#include "core/formats/path_keeping.h"
#include "core/formats/pnt/pnt_writer.h"
#include "core/formats/pnt/point_record_name.h"
#include "core/geo/coordinate_degrees.h"
#include "core/geo/datum_shift.h"
#include "core/geo/great_circle.h"

namespace tavrik {

namespace {

// The shift between the Tokyo datum and WGS 84 moves a point by under 2 km anywhere (the
// translation of 861 m and the change of ellipsoid of 740 m on the axis): under 0.02 degrees of
// latitude, and under 0.08 degrees of longitude up to 75 degrees north. A position this far
// inside the range stays inside after the shift.
constexpr double kSureLatitudeMin = 0.05;
constexpr double kSureLatitudeMax = 75.0;
constexpr double kSureLongitudeMin = 0.1;
constexpr double kSureLongitudeMax = 179.9;

// Points made way for stay in the list, emptied, until this many (or the limit, if more) are
// taken out together.
constexpr std::size_t kLeastEmptiedBeforeCompaction = 64;

constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

} // namespace

bool FitsDeviceRange(const Point& point, Datum from, Datum device)
{
    const bool moves = (from == Datum::tokyo || from == Datum::wgs84) && device != Datum::unknown && from != device;
    if (!moves) return FitsPointRecord(point);
    const double lat = point.latitude / kFineCountsPerDegree;
    const double lon = point.longitude / kFineCountsPerDegree;
    if (lat >= kSureLatitudeMin && lat <= kSureLatitudeMax && lon >= kSureLongitudeMin && lon <= kSureLongitudeMax)
        return true;
    const LatLon moved = PositionIn(point, from, device);
    Point shifted;
    shifted.latitude = moved.lat * kFineCountsPerDegree;
    shifted.longitude = moved.lon * kFineCountsPerDegree;
    return FitsPointRecord(shifted);
}

// The keeping of one list. Of the points the device holds it keeps the first `limit`, or the
// `limit` nearest (ties to the earlier, as a stable sort by distance takes them); with repeats,
// every such point is read whole to judge it by its name, and taken out again when it repeats
// a place or is not among those kept. The points told to be kept are taken in as the reader
// appends them, at once or later (a placemark's points at its end), in the order asked. Points
// taken out leave an empty slot in the list until enough have, when the list is closed up: the
// list holds what fits and as many emptied slots besides at most (64 at least), and the points
// told to be kept and not yet taken in.
class CListKeeping {
public:
    CListKeeping(const PointKeeping& keeping, PointList& list)
        : limit(keeping.limit), outsideLimit(keeping.outsideLimit), device(keeping.device),
          skipOutside(keeping.skipOutside), within(keeping.withinMetres),
          places(keeping.repeats ? &keeping.repeats->places : nullptr), list(&list), base(list.points.size())
    {
        if (keeping.place) from.emplace(*keeping.place);
        tracked = limit != kAll || outsideLimit != kAll || from || places;
    }

    bool Keeps(const Point& point)
    {
        if (!tracked) return true;
        TakeAppended();
        const std::uint64_t ordinal = asked++;
        if (!FitsDeviceRange(point, list->datum, device)) {
            // Left out as outside before the distance is looked at, or else by the distance first.
            if (!skipOutside && within && Distance(point) > *within) return ++list->unkeptPoints, false;
            if (keptOutside == outsideLimit) return ++list->unkeptOutside, false;
            ++keptOutside;
            told.push_back({ordinal, false, false});
            return true;
        }
        if (places) {
            told.push_back({ordinal, true, false});
            return true;
        }
        if (!Admit(point, ordinal)) return false;
        told.push_back({ordinal, false, false});
        return true;
    }

    // The reader is done with the list: closed up, the points appended and not yet taken in
    // with it. Allocates nothing; with repeats they stay to be judged by Finish.
    void EndOfReading() noexcept
    {
        if (tracked && list->points.size() >= base + slots.size()) {
            if (!places) // taken in now, numbered as TakeAppended numbers them
                for (std::size_t k = base + slots.size(), t = 0; k < list->points.size() && t < told.size(); ++k, ++t)
                    list->points[k].readNumber = told[t].ordinal + 1;
            CloseUp(!places);
        }
        list = nullptr;
    }

    // The list, maybe moved since, with the points appended last taken in.
    void Finish(PointList& read)
    {
        list = &read;
        TakeAppended();
        CloseUp(false);
    }

private:
    struct Rank {
        double distance;
        std::uint64_t ordinal;
        bool operator<(const Rank& other) const
        {
            return distance != other.distance ? distance < other.distance : ordinal < other.ordinal;
        }
    };
    struct Slot {
        std::uint64_t ordinal;
        bool kept;
    };
    // A point told to be kept, not yet appended.
    struct Told {
        std::uint64_t ordinal;
        bool toJudge; // by its name, once whole (repeats)
        bool madeWay; // for a nearer one since: emptied once it comes
    };

    // A map file's waypoint of blanks only, which the name phase names after its file and its
    // number: no repeat, nor a place of its own, in the selection either.
    bool NumberedLater(const Point& point, const std::string& units) const
    {
        const bool binary = list->source == PointFormat::mem || list->source == PointFormat::pnt;
        return !binary && !point.jisName && !point.cp932Name && !point.name.empty() && units.empty();
    }

    double Distance(const Point& point) const { return from->Metres(Wgs84PositionOf(point, list->datum, device)); }

    // Of a point the device holds, not a repeat: whether it is kept for now, making way for it
    // if need be; counted if not.
    bool Admit(const Point& point, std::uint64_t ordinal)
    {
        if (!from) {
            if (kept == limit) return ++list->unkeptPoints, false;
            return ++kept, true;
        }
        const Rank rank{Distance(point), ordinal};
        if (within && rank.distance > *within) return ++list->unkeptPoints, false;
        if (nearest.size() < limit) {
            nearest.push_back(rank);
            std::push_heap(nearest.begin(), nearest.end());
            return true;
        }
        if (!(rank < nearest.front())) return ++list->unkeptPoints, false;
        MakeWay(nearest.front().ordinal);
        std::pop_heap(nearest.begin(), nearest.end());
        nearest.back() = rank;
        std::push_heap(nearest.begin(), nearest.end());
        return true;
    }

    // The points appended since, in the order they were told to be kept, taken in: kept, or
    // judged by their names.
    void TakeAppended()
    {
        const std::size_t inList = list->points.size() - base;
        if (inList < slots.size() || inList - slots.size() > told.size())
            throw std::logic_error("a reader appended other points than it was told to keep");
        for (std::size_t arrived = inList - slots.size(); arrived > 0; --arrived) {
            const Told t = told.front();
            told.pop_front();
            Point& point = list->points[base + slots.size()];
            point.readNumber = t.ordinal + 1; // the name phase numbers a point by it
            bool keep = !t.madeWay;
            if (keep && t.toJudge) {
                const std::string units = PointRecordName(point);
                if (!NumberedLater(point, units) && places->Repeats(units, Wgs84PositionOf(point, list->datum, device))) {
                    ++list->unkeptRepeats;
                    if (list->repeatNames.size() < kNamedRepeats) list->repeatNames.push_back(point.name);
                    keep = false;
                } else {
                    keep = Admit(point, t.ordinal);
                }
            }
            slots.push_back({t.ordinal, keep});
            if (!keep) Empty(slots.size() - 1);
        }
    }

    // A point kept before makes way for a nearer one: counted, and emptied now or when it comes.
    void MakeWay(std::uint64_t ordinal)
    {
        ++list->unkeptPoints;
        const auto slot = std::ranges::lower_bound(slots, ordinal, {}, &Slot::ordinal);
        if (slot != slots.end() && slot->ordinal == ordinal) {
            slot->kept = false;
            Empty(static_cast<std::size_t>(slot - slots.begin()));
            return;
        }
        std::ranges::lower_bound(told, ordinal, {}, &Told::ordinal)->madeWay = true;
    }

    void Empty(std::size_t slot)
    {
        list->points[base + slot] = Point{};
        if (++emptied >= std::max(limit, kLeastEmptiedBeforeCompaction)) CloseUp(false);
    }

    // The slots emptied taken out of the list, the order of the others kept. The points
    // appended after them and not yet taken in move with them; at the end of reading without
    // repeats, those of them that made way are taken out too (`last`).
    void CloseUp(bool last) noexcept
    {
        std::vector<Point>& points = list->points;
        const std::size_t extras = points.size() - base - slots.size();
        const auto kept = [&](std::size_t k) {
            if (k < slots.size()) return slots[k].kept;
            return !last || k - slots.size() >= told.size() || !told[k - slots.size()].madeWay;
        };
        std::size_t to = 0;
        std::size_t keptSlots = 0;
        for (std::size_t k = 0; k < slots.size() + extras; ++k) {
            if (!kept(k)) continue;
            if (to != k) points[base + to] = std::move(points[base + k]);
            if (k < slots.size()) slots[keptSlots++] = slots[k];
            ++to;
        }
        points.resize(base + to);
        slots.resize(keptSlots);
        emptied = 0;
    }

    std::size_t limit;
    std::size_t outsideLimit;
    Datum device;
    bool skipOutside;
    std::optional<double> within;
    std::optional<CDistanceFrom> from;
    CRepeatedPlaces* places;
    PointList* list;
    std::size_t base; // the list's points before the reader's
    bool tracked = false;

    std::size_t kept = 0;
    std::size_t keptOutside = 0;
    std::uint64_t asked = 0;
    std::vector<Slot> slots; // one per point of the reader's taken in, in order
    std::deque<Told> told;   // in order
    std::size_t emptied = 0;
    std::vector<Rank> nearest; // a heap, the farthest on top
};

MergeRepeats::MergeRepeats() = default;
MergeRepeats::~MergeRepeats() = default;

CPointKeeper::CPointKeeper(const PointKeeping& keeping, PointList& list)
{
    if (keeping.paths) {
        paths = std::make_unique<CPathKeeping>(keeping, list);
        return;
    }
    if (!keeping.repeats) {
        own = std::make_unique<CListKeeping>(keeping, list);
        this->keeping = own.get();
        return;
    }
    if (keeping.repeats->reading)
        throw std::logic_error("a list of the merge was read without FinishKeeping before the next");
    keeping.repeats->reading = std::make_unique<CListKeeping>(keeping, list);
    this->keeping = keeping.repeats->reading.get();
}

CPointKeeper::~CPointKeeper()
{
    if (paths) paths->EndOfReading();
    else keeping->EndOfReading();
}

bool CPointKeeper::Keeps(const Point& point) { return paths ? paths->Keeps(point) : keeping->Keeps(point); }

bool CPointKeeper::ChecksWhatItCounts() const { return paths && paths->Surveys(); }

void FinishKeeping(PointList& list, const PointKeeping& keeping)
{
    if (!keeping.repeats) return;
    if (!keeping.repeats->reading) {
        // Its reader kept every point: kept now, in order, as a keeper would have as it read them.
        std::vector<Point> all = std::move(list.points);
        list.points.clear();
        CPointKeeper keeper(keeping, list);
        for (Point& point : all)
            if (keeper.Keeps(point)) list.points.push_back(std::move(point));
    }
    const std::unique_ptr<CListKeeping> reading = std::move(keeping.repeats->reading);
    reading->Finish(list);
}

} // namespace tavrik

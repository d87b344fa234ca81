#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "core/geo/lat_lon.h"
#include "core/points/point.h"
#include "core/points/repeated_places.h"

namespace tavrik {

class CListKeeping;
class CPathKeeping;

// What the keepers of one merge's inputs share to tell repeats: the places of every input so
// far, and the list being read, whose last point is judged once it is whole (FinishKeeping).
struct MergeRepeats {
    MergeRepeats();
    ~MergeRepeats();
    CRepeatedPlaces places;
    std::unique_ptr<CListKeeping> reading;
};

// The readings of the inputs for a conversion of every track, route and line point, which
// keep no more of them than are written, however many a file holds. Each input that has such
// points is read up to three times, in stages:
//   survey: every waypoint kept, and the first few path points the device cannot hold; the
//           others counted for each path with the length of the walk through them
//           (PointPath::surveyed);
//   pick:   nothing kept; each path's points chosen by its plan as they come (CSpreadPicker);
//   read:   as the survey, with the points picked, or every point (`all`), kept instead.
// The conversion plans the picks from the survey of every input (PlanPathReading).
struct PathReading {
    enum class Stage { survey, pick, read };
    struct PathPlan {
        std::size_t keep = 0;  // of its points the device holds
        std::size_t count = 0; // as surveyed
        double length = 0.0;   // as surveyed
        std::vector<std::size_t> picks; // the pick stage's, indexes among those points
        bool asSurveyed = false;        // the pick stage met as many points and the same length
    };
    Stage stage = Stage::survey;
    bool all = false;
    std::vector<std::vector<PathPlan>> plans; // by input, then by path
};

// The most points of the paths the device cannot hold that a survey keeps, to name them.
inline constexpr std::size_t kSurveyedOutsideKept = 3;

// How many of a file's points a map reader keeps. A conversion into a point data file needs
// only the points it can write (the first that fit, or the nearest to a place), the number of
// all the others, and the first few of those the device cannot hold (to name them), so that a
// file of millions of points costs no more memory than its bytes. A reader reads each point's
// position first and asks CPointKeeper whether to read the rest of it.
struct PointKeeping {
    std::size_t limit = std::numeric_limits<std::size_t>::max(); // of the points the device holds
    std::size_t outsideLimit = std::numeric_limits<std::size_t>::max(); // of the points it cannot hold
    Datum device = Datum::unknown; // the datum in which the device's range is tested
    bool skipOutside = false;      // the points it cannot hold are left out before anything else
    // Of the points the device holds, the `limit` nearest to this place (WGS 84) instead of the
    // first; with `withinMetres`, the points farther than that from it are only counted.
    std::optional<LatLon> place{};
    std::optional<double> withinMetres{};
    // Set: a point that repeats an earlier point of the merge (CRepeatedPlaces) is only
    // counted, the first few of them named. The keepers of a merge's inputs share it, read in
    // the merge's order, and each list read goes through FinishKeeping before the next is read.
    std::shared_ptr<MergeRepeats> repeats{};
    // Set: the readers of the merge's inputs read their paths' points by its stage, this being
    // the reading of the input of index `input`; nothing else above applies.
    std::shared_ptr<PathReading> paths{};
    std::size_t input = 0;
};

// True when a point record holds the position once it is moved from `from` to `device`, as
// FitsPointRecord tests it after ShiftToDatum. Positions well inside the range are told by their
// degrees alone, without the datum shift.
bool FitsDeviceRange(const Point& point, Datum from, Datum device);

// How many repeats a list names (PointList::repeatNames).
inline constexpr std::size_t kNamedRepeats = 3;

// What a reader does with the points of a file under a PointKeeping, in document order: it asks
// Keeps of each point read as far as its position and, when told true, reads the rest of it and
// appends it to the list's points, in the order it asked, at once or later (a placemark's points
// at its end); the sooner, the less the list holds. The list then holds what is kept, in
// document order; the others are counted in the list (unkeptPoints, unkeptOutside,
// unkeptRepeats). A point kept for now can still make way for a nearer one, or turn out to
// repeat an earlier one once its name is read: it is taken out of the list again then.
class CPointKeeper {
public:
    CPointKeeper(const PointKeeping& keeping, PointList& list);
    ~CPointKeeper();
    CPointKeeper(const CPointKeeper&) = delete;
    CPointKeeper& operator=(const CPointKeeper&) = delete;

    // Of a point read as far as its position: true when it is to be read whole and appended;
    // else it has been counted.
    bool Keeps(const Point& point);

    // True when a track or route point it did not keep is still to be read whole for its
    // faults and warnings, then dropped: the survey of a PathReading, which tells what a
    // reading that keeps every point tells.
    bool ChecksWhatItCounts() const;

private:
    std::unique_ptr<CListKeeping> own;
    CListKeeping* keeping = nullptr;
    std::unique_ptr<CPathKeeping> paths;
};

// After a list of a merge with repeats has been read: its last point judged, or, when its
// reader kept every point, the list kept now as a reader with a CPointKeeper would have. Nothing
// without repeats.
void FinishKeeping(PointList& list, const PointKeeping& keeping);

} // namespace tavrik

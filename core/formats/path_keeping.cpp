/*
 * Decides point by point what a list keeps while paths are thinned over several readings of the
 * same input. The survey stage measures each path, the pick stage walks it again and chooses
 * indexes, and the read stage keeps the points at those indexes. Keeps is asked once per point in
 * file order, then EndOfReading hands over the results, to list->paths or to the plans the stages
 * share.
 */
#include "core/formats/path_keeping.h"

#include "core/geo/datum_shift.h"

namespace tavrik {

CPathKeeping::CPathKeeping(const PointKeeping& keeping, PointList& list)
    : reading(*keeping.paths), input(keeping.input), device(keeping.device), list(&list)
{
}

CPathKeeping::~CPathKeeping() = default;

bool CPathKeeping::Keeps(const Point& point)
{
    using Stage = PathReading::Stage;
    // Counts every point asked about, waypoints and outside ones too, so walk.first is a place in
    // the whole reading.
    const std::uint64_t ordinal = asked++;
    // Every waypoint, as a reading of all points keeps them: their names, numbers and warnings
    // are those of the file as a whole (none in the pick stage, which keeps nothing).
    if (point.path < 0) return reading.stage != Stage::pick;
    if (!FitsDeviceRange(point, list->datum, device)) {
        if (reading.stage == Stage::pick) return false;
        // Outside points never enter walk.count, so an index means the same point in each stage.
        // In the survey and read stages, those past the first kSurveyedOutsideKept are only
        // counted.
        if (keptOutside == kSurveyedOutsideKept) return ++list->unkeptOutside, false;
        ++keptOutside;
        return true;
    }
    const std::size_t path = static_cast<std::size_t>(point.path);
    Walk& walk = WalkOf(path);
    const std::size_t index = walk.count++;
    if (reading.stage == Stage::read) {
        if (reading.all) return true;
        const PathReading::PathPlan* plan = PlanOf(path);
        // Picks are met in rising order: with 0, 4 and 9, index 0 is kept, then 1 to 3 are refused
        // until 4 comes.
        if (!plan || walk.nextPick == plan->picks.size() || plan->picks[walk.nextPick] != index) return false;
        ++walk.nextPick;
        return true;
    }
    // The walk in the device's datum, as the conversion spreads the points once it has shifted them.
    moved.latitude = point.latitude;
    moved.longitude = point.longitude;
    ShiftPointToDatum(moved, list->datum, device);
    if (index == 0) {
        walk.first = ordinal;
    } else {
        walk.along += StepAlong(walk.latitude, walk.longitude, moved.latitude, moved.longitude);
    }
    walk.latitude = moved.latitude;
    walk.longitude = moved.longitude;
    if (reading.stage == Stage::pick) {
        const PathReading::PathPlan* plan = PlanOf(path);
        if (!plan) return false;
        if (!walk.picker) walk.picker = std::make_unique<CSpreadPicker>(plan->count, plan->keep, plan->length);
        if (walk.count <= plan->count) walk.picker->Add(walk.along); // more than surveyed: not as planned
    }
    return false;
}

void CPathKeeping::EndOfReading() noexcept
{
    using Stage = PathReading::Stage;
    for (std::size_t path = 0; path < walks.size(); ++path) {
        Walk& walk = walks[path];
        if (reading.stage == Stage::survey && path < list->paths.size()) {
            list->paths[path].surveyed = walk.count;
            list->paths[path].surveyedLength = walk.along;
            list->paths[path].surveyedFrom = walk.first;
        }
        PathReading::PathPlan* plan = PlanOf(path);
        if (reading.stage == Stage::pick && plan && walk.picker) {
            // The lengths are compared exactly, since the same points add the same steps in the
            // same order.
            plan->asSurveyed = walk.count == plan->count && walk.along == plan->length && walk.picker->Done();
            plan->picks = walk.picker->TakePicks();
        }
    }
}

CPathKeeping::Walk& CPathKeeping::WalkOf(std::size_t path)
{
    // Growing moves the walks, so a reference from here holds only until the next call.
    if (path >= walks.size()) walks.resize(path + 1);
    return walks[path];
}

PathReading::PathPlan* CPathKeeping::PlanOf(std::size_t path)
{
    if (input >= reading.plans.size() || path >= reading.plans[input].size()) return nullptr;
    return &reading.plans[input][path];
}

} // namespace tavrik

#include "core/conversion/path_reading.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "core/conversion/conversion_phases.h"
#include "core/conversion/point_selection.h"

namespace tavrik {

PathReadingStep PlanPathReading(const std::vector<ConversionInput>& inputs, const ConversionOptions& options,
                                PathReading& reading)
{
    // The waypoints the selection spreads the paths beside: those the device holds, or with
    // one it does not hold and without skipOutside, none, since the check refuses them all.
    std::size_t waypoints = 0, unkept = 0;
    for (const ConversionInput& input : inputs) {
        unkept += input.list.unkeptPoints;
        for (const Point& point : input.list.points) {
            if (!FitsDeviceRange(point, input.list.datum, options.datum)) {
                if (!options.skipOutside) return PathReadingStep::none;
                continue;
            }
            if (point.path < 0) ++waypoints;
        }
    }
    // The paths in the order of their first points in the merge.
    struct Surveyed {
        std::size_t input;
        std::uint64_t from;
        std::size_t path;
    };
    std::vector<Surveyed> paths;
    std::size_t onPaths = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::vector<PointPath>& listPaths = inputs[i].list.paths;
        for (std::size_t p = 0; p < listPaths.size(); ++p) {
            if (listPaths[p].surveyed == 0) continue;
            paths.push_back({i, listPaths[p].surveyedFrom, p});
            onPaths += listPaths[p].surveyed;
        }
    }
    if (onPaths == 0) return PathReadingStep::none;
    std::ranges::sort(paths, {}, [](const Surveyed& s) { return std::tuple(s.input, s.from); });

    const std::size_t fit = PointsThatFit(options);
    reading.plans.assign(inputs.size(), {});
    reading.stage = PathReading::Stage::read;
    if (waypoints + unkept + onPaths <= fit) {
        reading.all = true;
        return PathReadingStep::all;
    }
    if (!options.spread || unkept > 0 || waypoints + paths.size() > fit) return PathReadingStep::none;
    std::vector<std::size_t> sizes;
    for (const Surveyed& s : paths) sizes.push_back(inputs[s.input].list.paths[s.path].surveyed);
    const std::vector<std::size_t> shares = ShareOut(sizes, fit - waypoints);
    for (std::size_t g = 0; g < paths.size(); ++g) {
        const PointPath& path = inputs[paths[g].input].list.paths[paths[g].path];
        std::vector<PathReading::PathPlan>& plans = reading.plans[paths[g].input];
        if (plans.size() <= paths[g].path) plans.resize(paths[g].path + 1);
        plans[paths[g].path] = {shares[g], path.surveyed, path.surveyedLength, {}, false};
    }
    reading.stage = PathReading::Stage::pick;
    return PathReadingStep::pick;
}

namespace {

// True when the input's list holds paths the survey counted points of: the one to read again.
bool HasSurveyedPaths(const PointList& list)
{
    return std::ranges::any_of(list.paths, [](const PointPath& path) { return path.surveyed > 0; });
}

// After the pick stage of the input: true when each of its paths met its points as surveyed.
bool PickedAsSurveyed(const PathReading& reading, std::size_t input)
{
    if (input >= reading.plans.size()) return true;
    for (const PathReading::PathPlan& plan : reading.plans[input])
        if (plan.count > 0 && (!plan.asSurveyed || plan.picks.size() != std::min(plan.keep, plan.count))) return false;
    return true;
}

// The list of the read stage: true when it holds the survey's points and those picked (or
// all), of the same paths.
bool ReadAsSurveyed(const PointList& survey, const PointList& read, const PathReading& reading, std::size_t input)
{
    if (read.paths.size() != survey.paths.size() || read.unkeptOutside != survey.unkeptOutside) return false;
    std::size_t expected = survey.points.size();
    for (std::size_t p = 0; p < survey.paths.size(); ++p) {
        if (read.paths[p].pointCount != survey.paths[p].pointCount) return false;
        if (reading.all) expected += survey.paths[p].surveyed;
        else if (input < reading.plans.size() && p < reading.plans[input].size()) expected += reading.plans[input][p].picks.size();
    }
    return read.points.size() == expected;
}

} // namespace

PathReadingOutcome ReadPathPointsAgain(std::vector<ConversionInput>& inputs, const ConversionOptions& options,
                                       PathReading& reading,
                                       const std::function<std::optional<PointList>(std::size_t)>& readAgain)
{
    const PathReadingStep step = PlanPathReading(inputs, options, reading);
    if (step == PathReadingStep::none) return {};
    if (step == PathReadingStep::pick) {
        reading.stage = PathReading::Stage::pick;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (!HasSurveyedPaths(inputs[i].list)) continue;
            if (!readAgain(i)) return {false};
            if (!PickedAsSurveyed(reading, i)) return {false, i};
        }
    }
    reading.stage = PathReading::Stage::read;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (!HasSurveyedPaths(inputs[i].list)) continue;
        std::optional<PointList> list = readAgain(i);
        if (!list) return {false};
        if (!ReadAsSurveyed(inputs[i].list, *list, reading, i)) return {false, i};
        // The survey's warnings, which it gave of every point as a reading that keeps them all.
        list->warnings = std::move(inputs[i].list.warnings);
        inputs[i].list = std::move(*list);
    }
    return {};
}

} // namespace tavrik

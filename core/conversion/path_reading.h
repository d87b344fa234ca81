#pragma once

#include <cstddef>
#include <vector>

#include "core/conversion/map_conversion.h"

namespace tavrik {

// The readings after the survey of a conversion of every track and route point (the inputs
// read with KeepingFor's `paths`, PathReading).
enum class PathReadingStep {
    none, // the lists are what the conversion needs: no path points counted, or more than it writes
    pick, // each input with surveyed paths read to pick their points, then to read those
    all,  // each input with surveyed paths read once more with every point: they all fit
};

// What to read after the survey, the plans of the picks set in `reading` as the selection
// would spread the points (ShareOut, then SpreadAlong on each path), and its stage set.
PathReadingStep PlanPathReading(const std::vector<ConversionInput>& inputs, const ConversionOptions& options,
                                PathReading& reading);

// True when the input's list holds paths the survey counted points of: the one to read again.
bool HasSurveyedPaths(const PointList& list);

// After the pick stage of the input: true when each of its paths met its points as surveyed
// (the file is the same).
bool PickedAsSurveyed(const PathReading& reading, std::size_t input);

// The list of the read stage, in place of the survey's: true when it holds the survey's points
// and the points picked (or all), of the same paths, so that the file is the same.
bool ReadAsSurveyed(const PointList& survey, const PointList& read, const PathReading& reading, std::size_t input);

} // namespace tavrik

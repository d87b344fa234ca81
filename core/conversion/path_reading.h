#pragma once

#include <cstddef>
#include <functional>
#include <optional>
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

// The inputs read again as PlanPathReading says, each list replaced by that of the read stage
// (its warnings were given by the survey's reading); `readAgain(i)` reads input i once more
// under the stage set in `reading`, nothing when it cannot (the message has been shown).
struct PathReadingOutcome {
    bool read = true;
    std::optional<std::size_t> changed{}; // the input read otherwise than in the survey
};
PathReadingOutcome ReadPathPointsAgain(std::vector<ConversionInput>& inputs, const ConversionOptions& options,
                                       PathReading& reading,
                                       const std::function<std::optional<PointList>(std::size_t)>& readAgain);

} // namespace tavrik

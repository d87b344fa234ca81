#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/formats/point_keeping.h"
#include "core/points/spread_along.h"

namespace tavrik {

// The keeping of one list under a PathReading (see there), for CPointKeeper: waypoints kept,
// the points of paths surveyed, picked or kept by the reading's stage.
class CPathKeeping {
public:
    CPathKeeping(const PointKeeping& keeping, PointList& list);
    ~CPathKeeping();

    bool Keeps(const Point& point);
    bool Surveys() const { return reading.stage == PathReading::Stage::survey; }

    // The reader is done: the survey written into the list's paths, the picks into the plans.
    void EndOfReading() noexcept;

private:
    struct Walk {
        std::size_t count = 0; // of its points the device holds, so far
        double along = 0.0;
        double latitude = 0.0, longitude = 0.0; // the last of them, in the device's datum
        std::uint64_t first = 0;
        std::unique_ptr<CSpreadPicker> picker; // pick
        std::size_t nextPick = 0;              // read: the index into the plan's picks
    };

    Walk& WalkOf(std::size_t path);
    PathReading::PathPlan* PlanOf(std::size_t path);

    PathReading& reading;
    std::size_t input;
    Datum device;
    PointList* list;
    std::vector<Walk> walks; // by path
    std::uint64_t asked = 0;
    std::size_t keptOutside = 0;
    Point moved; // a position moved to the device's datum
};

} // namespace tavrik

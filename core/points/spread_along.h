#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "core/points/point.h"

namespace tavrik {

// The step between two points of a path in degrees of a great circle, near enough for spacing
// points along a walk (an equirectangular projection at their mean latitude). A path's
// distance along it is the sum of its steps, in order, from its first point.
double StepAlong(const Point& a, const Point& b);
// The same of two positions in 1/2048 arc-second (Point::latitude, Point::longitude).
double StepAlong(double latitudeA, double longitudeA, double latitudeB, double longitudeB);

// Of a path's `count` points, the `keep` that lie nearest to even steps of distance along it,
// the first and the last always among them, chosen as the points come one by one with their
// distance along the path, its whole `length` known beforehand: the choice SpreadAlong makes of
// the whole path, holding only the few points a choice is still open among (those at one
// distance along), so that a path of millions of points can be spread in a second reading.
class CSpreadPicker {
public:
    CSpreadPicker(std::size_t count, std::size_t keep, double length);

    // The next point, at `along` from the first (0 for the first).
    void Add(double along);

    // The indexes chosen so far, in order.
    const std::vector<std::size_t>& Picks() const { return picks; }
    std::vector<std::size_t> TakePicks() noexcept { return std::move(picks); }

    // Every point has come, and as many chosen as are to be.
    bool Done() const;

private:
    // Points that follow each other at one distance along.
    struct Run {
        double along;
        std::size_t first;
        std::size_t count;
    };

    void Choose();
    bool ScanStep(); // true when the current step has its point
    void Pick(std::size_t index);
    void DropBefore(std::size_t index);

    std::size_t count;
    std::size_t keep;
    double length;
    std::size_t received = 0;
    std::vector<std::size_t> picks;
    std::deque<Run> window; // the points from `next` on that have come
    std::size_t next = 0;   // the first index still free
    std::size_t scanAt = 0; // the next index the current step looks at
    bool started = false;   // the current step has its first candidate
    std::size_t best = 0;
    double bestAlong = 0.0;
};

} // namespace tavrik

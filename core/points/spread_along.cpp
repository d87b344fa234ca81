#include "core/points/spread_along.h"

#include <algorithm>
#include <cmath>

#include "core/geo/coordinate_degrees.h"

namespace tavrik {

double StepAlong(const Point& a, const Point& b) { return StepAlong(a.latitude, a.longitude, b.latitude, b.longitude); }

double StepAlong(double latitudeA, double longitudeA, double latitudeB, double longitudeB)
{
    const double latA = latitudeA / kFineCountsPerDegree, latB = latitudeB / kFineCountsPerDegree;
    const double dLon = (longitudeB - longitudeA) / kFineCountsPerDegree;
    const double meanLat = (latA + latB) / 2.0 * 3.14159265358979323846 / 180.0;
    const double x = dLon * std::cos(meanLat);
    const double y = latB - latA;
    return std::sqrt(x * x + y * y);
}

CSpreadPicker::CSpreadPicker(std::size_t count, std::size_t keep, double length)
    : count(count), keep(std::min(keep, count)), length(length)
{
    picks.reserve(this->keep);
}

void CSpreadPicker::Add(double along)
{
    const std::size_t index = received++;
    if (!window.empty() && window.back().along == along) ++window.back().count;
    else window.push_back({along, index, 1});
    Choose();
}

bool CSpreadPicker::Done() const { return received == count && picks.size() == keep; }

// As SpreadAlong's steps: the first point, then for each step in between the point nearest to
// its even share of the length, looked for from the point after the last chosen up to the
// point that leaves room for the steps still to come, and the last point.
void CSpreadPicker::Choose()
{
    while (picks.size() < keep) {
        const std::size_t j = picks.size();
        if (keep == count || j == 0) {
            if (received <= j) return;
            Pick(j);
        } else if (j == keep - 1) {
            if (received < count) {
                window.clear(); // the last point is the last step's, whatever lies before it
                return;
            }
            Pick(count - 1);
        } else if (!ScanStep()) {
            return;
        }
    }
}

// The points of a run after the first one it looks at lie at its distance: neither nearer than
// that one nor beyond it, they change nothing, and the look goes on after them.
bool CSpreadPicker::ScanStep()
{
    const std::size_t j = picks.size();
    const double target = length * static_cast<double>(j) / static_cast<double>(keep - 1);
    const std::size_t last = count - (keep - j);
    if (!started) {
        if (window.empty()) return false;
        started = true;
        best = next;
        bestAlong = window.front().along;
        scanAt = next;
    }
    bool found = false;
    for (const Run& run : window) {
        const std::size_t end = run.first + run.count - 1;
        if (end < scanAt) continue;
        const std::size_t k = std::max(run.first, scanAt);
        if (std::abs(run.along - target) < std::abs(bestAlong - target)) best = k, bestAlong = run.along;
        if (run.along > target) {
            found = true;
            break;
        }
        const std::size_t through = std::min(end, last);
        scanAt = through + 1;
        if (through == last) {
            found = true;
            break;
        }
    }
    if (found) Pick(best);
    else DropBefore(best); // what lies before the nearest so far can no longer be chosen
    return found;
}

void CSpreadPicker::Pick(std::size_t index)
{
    picks.push_back(index);
    next = index + 1;
    DropBefore(next);
    started = false;
    scanAt = next;
}

void CSpreadPicker::DropBefore(std::size_t index)
{
    while (!window.empty() && window.front().first + window.front().count <= index) window.pop_front();
    if (!window.empty() && window.front().first < index) {
        window.front().count -= index - window.front().first;
        window.front().first = index;
    }
}

} // namespace tavrik

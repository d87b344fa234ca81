#include "core/conversion/point_selection.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "core/formats/pnt/pnt_writer.h"
#include "core/formats/pnt/point_record_name.h"
#include "core/points/repeated_places.h"
#include "core/points/spread_along.h"

namespace tavrik {

namespace {

// Marks the points of `from` that are not in `kept` (both in the same order) as left out.
void LeaveOutOthers(PointMerge& merge, const std::vector<std::size_t>& from, const std::vector<std::size_t>& kept,
                    LeftOutReason why)
{
    std::size_t c = 0;
    for (const std::size_t k : from) {
        if (c < kept.size() && kept[c] == k) {
            ++c;
            continue;
        }
        merge.points[k].leftOut = why;
    }
}

// Step 1: with skipOutside, the points a record cannot hold are left out.
std::vector<std::size_t> WithinTheDevicesRange(PointMerge& merge, const std::vector<std::size_t>& chosen,
                                               const ConversionOptions& options)
{
    if (!options.skipOutside) return chosen;
    std::vector<std::size_t> kept;
    for (const std::size_t k : chosen) {
        if (FitsPointRecord(merge.points[k].point)) kept.push_back(k);
        else merge.points[k].leftOut = LeftOutReason::outside;
    }
    return kept;
}

// Step 2: with dropDuplicates, the points that repeat an earlier one are left out. A point the
// device cannot hold stays for the check to refuse, as the keepers leave it; so does one the
// name phase numbered.
std::vector<std::size_t> WithoutRepeats(PointMerge& merge, const std::vector<std::size_t>& chosen,
                                        const ConversionOptions& options)
{
    if (!options.dropDuplicates) return chosen;
    CRepeatedPlaces places;
    std::vector<std::size_t> kept;
    kept.reserve(chosen.size());
    for (const std::size_t k : chosen) {
        ConvertedPoint& c = merge.points[k];
        if (FitsPointRecord(c.point) && !c.numbered && places.Repeats(PointRecordName(c.point), c.wgs84))
            c.leftOut = LeftOutReason::repeat;
        else kept.push_back(k);
    }
    return kept;
}

// Step 3: with place and withinMetres, the points farther than that are left out; a point at
// that distance stays.
std::vector<std::size_t> NotFarther(PointMerge& merge, const std::vector<std::size_t>& chosen,
                                    const ConversionOptions& options)
{
    if (!options.place || !options.withinMetres) return chosen;
    std::vector<std::size_t> kept;
    kept.reserve(chosen.size());
    for (const std::size_t k : chosen) {
        ConvertedPoint& c = merge.points[k];
        if (*c.distance > *options.withinMetres) c.leftOut = LeftOutReason::farther;
        else kept.push_back(k);
    }
    return kept;
}

// Step 4: with place, nearest first; points at one distance in the merge's order.
std::vector<std::size_t> NearestFirst(const PointMerge& merge, std::vector<std::size_t> chosen,
                                      const ConversionOptions& options)
{
    if (options.place)
        std::ranges::stable_sort(chosen, {}, [&](std::size_t k) { return *merge.points[k].distance; });
    return chosen;
}

// The waypoints keep their records; the tracks and routes share what is left of them, each
// spread along its length. Unchanged when even one point of each cannot fit.
std::vector<std::size_t> SpreadOverPaths(const PointMerge& merge, const std::vector<std::size_t>& chosen, std::size_t fit)
{
    std::vector<std::size_t> waypoints;
    std::vector<std::vector<std::size_t>> paths;
    std::map<std::pair<std::size_t, int>, std::size_t> pathOf;
    for (const std::size_t k : chosen) {
        const ConvertedPoint& c = merge.points[k];
        if (c.point.path < 0) {
            waypoints.push_back(k);
            continue;
        }
        const auto [it, added] = pathOf.try_emplace({c.input, c.point.path}, paths.size());
        if (added) paths.emplace_back();
        paths[it->second].push_back(k);
    }
    if (waypoints.size() + paths.size() > fit) return chosen;
    std::vector<std::size_t> sizes;
    for (const auto& path : paths) sizes.push_back(path.size());
    const std::vector<std::size_t> shares = ShareOut(sizes, fit - waypoints.size());
    std::vector<std::size_t> kept = waypoints;
    for (std::size_t g = 0; g < paths.size(); ++g) {
        const std::vector<std::size_t> spread = SpreadAlong(merge.points, paths[g], shares[g]);
        kept.insert(kept.end(), spread.begin(), spread.end());
    }
    // Back in the order chosen.
    std::ranges::sort(kept);
    std::vector<std::size_t> inOrder;
    inOrder.reserve(kept.size());
    for (const std::size_t k : chosen)
        if (std::ranges::binary_search(kept, k)) inOrder.push_back(k);
    return inOrder;
}

// Step 5: of more than fit, with place the nearest, of every kind; else the `first` when no
// track or route point is among them, or with spread the points spread along the tracks and
// routes. Anything else stays for the check.
std::vector<std::size_t> WhatFits(PointMerge& merge, const std::vector<std::size_t>& chosen,
                                  const ConversionOptions& options)
{
    const std::size_t fit = PointsThatFit(options);
    if (chosen.size() <= fit) return chosen;
    const bool pathPoints = merge.unkeptOnPaths > 0 ||
                            std::ranges::any_of(chosen, [&](std::size_t k) { return merge.points[k].point.path >= 0; });
    std::vector<std::size_t> kept;
    LeftOutReason why = LeftOutReason::none;
    if (options.place) {
        kept.assign(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(fit));
        for (auto k = chosen.begin() + static_cast<std::ptrdiff_t>(fit); k != chosen.end(); ++k)
            merge.points[*k].leftOut = LeftOutReason::notNearest;
        return kept;
    }
    if (pathPoints && options.spread) {
        kept = SpreadOverPaths(merge, chosen, fit);
        why = LeftOutReason::notSpread;
    } else if (!pathPoints && options.first) {
        kept.assign(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(fit));
        why = LeftOutReason::beyondFirst;
    } else {
        return chosen;
    }
    LeaveOutOthers(merge, chosen, kept, why);
    return kept;
}

// The user's choice: its points in its order, each with its edits, the others left out. A point
// chosen twice is written once, where it was first chosen.
std::vector<std::size_t> TheUsersChoice(PointMerge& merge, const std::vector<ChosenPoint>& choice)
{
    std::vector<bool> taken(merge.points.size(), false);
    std::vector<std::size_t> chosen;
    chosen.reserve(choice.size());
    for (const ChosenPoint& c : choice) {
        if (c.point >= merge.points.size() || taken[c.point] || !merge.points[c.point].Written()) continue;
        taken[c.point] = true;
        Point& point = merge.points[c.point].point;
        if (c.name) {
            // A name typed anew is a map file's name, whatever the point's source held.
            point.name = *c.name;
            point.jisName.reset();
            point.cp932Name.reset();
        }
        if (c.icon) point.icon = *c.icon;
        if (c.voiceCode) point.voiceCode = *c.voiceCode;
        chosen.push_back(c.point);
    }
    for (std::size_t k = 0; k < merge.points.size(); ++k)
        if (!taken[k] && merge.points[k].Written()) merge.points[k].leftOut = LeftOutReason::notChosen;
    return chosen;
}

} // namespace

std::vector<std::size_t> SelectPoints(PointMerge& merge, const ConversionOptions& options)
{
    if (options.choice) return WithinTheDevicesRange(merge, TheUsersChoice(merge, *options.choice), options);
    std::vector<std::size_t> chosen;
    chosen.reserve(merge.points.size());
    for (std::size_t k = 0; k < merge.points.size(); ++k)
        if (merge.points[k].Written()) chosen.push_back(k);
    chosen = WithinTheDevicesRange(merge, chosen, options);
    chosen = WithoutRepeats(merge, chosen, options);
    chosen = NotFarther(merge, chosen, options);
    chosen = NearestFirst(merge, std::move(chosen), options);
    chosen = WhatFits(merge, chosen, options);
    return chosen;
}

std::vector<std::size_t> ShareOut(const std::vector<std::size_t>& sizes, std::size_t budget)
{
    std::size_t total = 0;
    for (const std::size_t size : sizes) total += size;
    std::vector<std::size_t> shares(sizes.size(), 0);
    std::size_t given = 0;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        const std::size_t fair = total == 0 ? 0 : sizes[g] * budget / total;
        shares[g] = std::min(sizes[g], std::max<std::size_t>(fair, std::min<std::size_t>(2, sizes[g])));
        given += shares[g];
    }
    while (given > budget) { // the minimums overran: take from the largest share
        const auto largest = std::max_element(shares.begin(), shares.end());
        if (*largest == 0) break;
        --*largest;
        --given;
    }
    while (given < budget) { // what the rounding left: to the path furthest behind its due
        std::size_t best = sizes.size();
        double behind = -1.0;
        for (std::size_t g = 0; g < sizes.size(); ++g) {
            if (shares[g] >= sizes[g]) continue;
            const double due = static_cast<double>(sizes[g]) * static_cast<double>(budget) / static_cast<double>(total);
            if (due - static_cast<double>(shares[g]) > behind) behind = due - static_cast<double>(shares[g]), best = g;
        }
        if (best == sizes.size()) break;
        ++shares[best];
        ++given;
    }
    return shares;
}

std::vector<std::size_t> SpreadAlong(const std::vector<ConvertedPoint>& points, const std::vector<std::size_t>& path,
                                     std::size_t keep)
{
    const std::size_t n = path.size();
    if (keep >= n) return path;
    if (keep == 0) return {};
    if (keep == 1) return {path.front()};
    std::vector<double> along(n, 0.0);
    for (std::size_t k = 1; k < n; ++k)
        along[k] = along[k - 1] + StepAlong(points[path[k - 1]].point, points[path[k]].point);
    const double length = along.back();
    std::vector<std::size_t> kept;
    std::size_t next = 0; // the first index still free
    for (std::size_t j = 0; j < keep; ++j) {
        // Leave room for the points still to come; the last step takes the path's end.
        const std::size_t last = n - (keep - j);
        std::size_t best = next;
        if (j == keep - 1) {
            best = n - 1;
        } else if (j > 0) {
            const double target = length * static_cast<double>(j) / static_cast<double>(keep - 1);
            for (std::size_t k = next; k <= last; ++k) {
                if (std::abs(along[k] - target) < std::abs(along[best] - target)) best = k;
                if (along[k] > target) break;
            }
        }
        kept.push_back(path[best]);
        next = best + 1;
    }
    return kept;
}

} // namespace tavrik

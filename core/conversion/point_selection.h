#pragma once

#include <cstddef>
#include <vector>

#include "core/conversion/conversion_phases.h"

namespace tavrik {

// The select phase of a conversion: which of the merge's points are written, and in what
// order. It runs as steps over the list of points still chosen, each leaving out points with
// their reason (ConvertedPoint::leftOut) and possibly reordering the rest:
//   1. the device's range: with skipOutside, the points a record cannot hold are left out;
//   2. repeats: with dropDuplicates, a point the device holds whose name as its record holds
//      it lies within kRepeatMetres of an earlier point of that name (CRepeatedPlaces), across
//      all the inputs, is left out;
//   3. a distance: with withinMetres, the points farther than that from `place`;
//   4. the near order: with `place`, the rest nearest first, ties in the merge's order;
//   5. what fits: with `place` the nearest that fit (`first` or all the records), else `first`,
//      or with spread the track and route points spread along each.
// The steps that choose by the user's own measure (2 to 4) come before what fits, so that what
// fits is taken from what they kept. With the user's `choice`, that choice (its edits made) and
// the device's range only. The readers' keepers (KeepingFor) choose the same way as
// they read. Selection never refuses: what it leaves unresolved (a point outside, too many
// points) the check phase refuses.
std::vector<std::size_t> SelectPoints(PointMerge& merge, const ConversionOptions& options);

// How many of each path's points to keep of `budget`: in proportion to their counts, at least
// the first and last of each where the budget allows, never more than a path has. The shares
// add up to `budget`, or to all the points when they are fewer.
std::vector<std::size_t> ShareOut(const std::vector<std::size_t>& sizes, std::size_t budget);

// Of a path's points (indexes into `points`, in order), the `keep` that lie nearest to even
// steps of distance along it, the first and the last always among them.
std::vector<std::size_t> SpreadAlong(const std::vector<ConvertedPoint>& points, const std::vector<std::size_t>& path,
                                     std::size_t keep);

} // namespace tavrik

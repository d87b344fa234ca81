#pragma once

#include <string>
#include <vector>

#include "tests/support/cs2cs_shift.h"

namespace tavrik::testing {

struct GeodRun {
    std::vector<double> metres; // one per pair given, in order
    std::string failure;        // empty when geod ran and gave one distance per pair
};

// The great-circle distances between pairs of positions on a sphere of `radiusMetres`, by PROJ's
// geod (its inverse problem), an implementation of its own of the geodesic.
GeodRun DistancesWithGeod(const std::vector<std::pair<GeoPosition, GeoPosition>>& pairs, double radiusMetres);

} // namespace tavrik::testing

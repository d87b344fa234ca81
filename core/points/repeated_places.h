#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "core/geo/lat_lon.h"

namespace tavrik {

// How near a point of the same name has to lie to repeat an earlier one.
inline constexpr double kRepeatMetres = 30.0;

// The places of a merge's points so far, each a name as the device holds it (PointRecordName's
// units) at a position in WGS 84, to tell a point that repeats an earlier one: the same name
// within kRepeatMetres (CDistanceFrom's distance). A point that repeats one is not added, so
// that the places kept are of one name at least that far apart, and a chain of points a few
// metres apart each is cut into places that far apart rather than into one.
//
// Names are held as 64-bit hashes and positions to 1e-7 degree (about a centimetre), both
// points of a comparison alike, so that millions of places take some 23 bytes each; two names
// of one hash within the distance (a chance of some 1e-19 for each such pair) would be taken
// for one.
class CRepeatedPlaces {
public:
    // True when the point repeats a place; otherwise it becomes one, and false.
    bool Repeats(std::string_view units, const LatLon& position);

    std::size_t Count() const { return places.size(); }

private:
    // 20 bytes: the key in two halves, so that nothing pads it.
    struct Place {
        std::uint32_t keyLow; // of the name and the cell
        std::uint32_t keyHigh;
        std::int32_t lat; // in 1e-7 degree
        std::int32_t lon;
        std::uint32_t next; // the next place of its bucket, plus one; 0: none
    };

    void Add(std::uint64_t key, std::int32_t lat, std::int32_t lon);
    std::uint32_t& Head(std::uint64_t key) { return heads[key & (heads.size() - 1)]; }

    std::deque<Place> places; // in blocks: never moved as it grows
    std::vector<std::uint32_t> heads = std::vector<std::uint32_t>(1024, 0);
};

} // namespace tavrik

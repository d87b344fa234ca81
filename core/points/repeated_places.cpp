#include "core/points/repeated_places.h"

#include <array>
#include <cmath>
#include <numbers>

#include "core/geo/great_circle.h"

namespace tavrik {

namespace {

// The places are filed by a cube of this side in earth-centred coordinates on the sphere: a
// point within kRepeatMetres (as a chord, which is shorter than the arc) lies in the cube of
// the place or, along each axis, in the neighbour on the side of the half the place lies in.
constexpr double kCellMetres = 64.0;
static_assert(kCellMetres > 2 * kRepeatMetres);

std::uint64_t Mixed(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

std::uint64_t NameHash(std::string_view units)
{
    std::uint64_t h = 0xcbf29ce484222325ULL; // FNV-1a
    for (const char c : units) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return Mixed(h);
}

std::uint64_t CellKey(std::uint64_t name, const std::array<std::int64_t, 3>& cell)
{
    std::uint64_t key = name;
    for (const std::int64_t c : cell) key = Mixed(key ^ static_cast<std::uint64_t>(c));
    return key;
}

} // namespace

bool CRepeatedPlaces::Repeats(std::string_view units, const LatLon& position)
{
    constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
    const double lat = position.lat * kRadiansPerDegree;
    const double lon = position.lon * kRadiansPerDegree;
    const std::array<double, 3> at = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
    std::array<std::int64_t, 3> cell{};
    std::array<std::int64_t, 3> side{};
    for (std::size_t a = 0; a < 3; ++a) {
        const double scaled = at[a] * kEarthMeanRadiusMetres / kCellMetres;
        const double floor = std::floor(scaled);
        cell[a] = static_cast<std::int64_t>(floor);
        side[a] = scaled - floor < 0.5 ? -1 : 1;
    }
    const std::uint64_t name = NameHash(units);
    const CDistanceFrom from(position);
    for (int corner = 0; corner < 8; ++corner) {
        std::array<std::int64_t, 3> near = cell;
        for (std::size_t a = 0; a < 3; ++a)
            if ((corner >> a) & 1) near[a] += side[a];
        const std::uint64_t key = CellKey(name, near);
        for (std::uint32_t k = Head(key); k != 0; k = places[k - 1].next) {
            const Place& place = places[k - 1];
            if (place.key == key && from.Metres(place.position) <= kRepeatMetres) return true;
        }
    }
    Add(CellKey(name, cell), position);
    return false;
}

void CRepeatedPlaces::Add(std::uint64_t key, const LatLon& position)
{
    if (places.size() >= heads.size()) { // one place a bucket on average at most
        std::vector<std::uint32_t> wider(heads.size() * 2, 0);
        heads.swap(wider);
        for (std::size_t k = 0; k < places.size(); ++k) {
            std::uint32_t& head = Head(places[k].key);
            places[k].next = head;
            head = static_cast<std::uint32_t>(k + 1);
        }
    }
    std::uint32_t& head = Head(key);
    places.push_back({key, position, head});
    head = static_cast<std::uint32_t>(places.size());
}

} // namespace tavrik

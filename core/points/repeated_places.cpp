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

// Degrees as held, in 1e-7 degree: every latitude and longitude on the globe fits.
constexpr double kUnitsPerDegree = 1e7;
std::int32_t Held(double degrees) { return static_cast<std::int32_t>(std::lround(degrees * kUnitsPerDegree)); }
LatLon Degrees(std::int32_t lat, std::int32_t lon) { return {lat / kUnitsPerDegree, lon / kUnitsPerDegree}; }

// Chains of this many places a bucket on average at most.
constexpr std::size_t kPlacesPerBucket = 2;

} // namespace

bool CRepeatedPlaces::Repeats(std::string_view units, const LatLon& given)
{
    const std::int32_t heldLat = Held(given.lat);
    const std::int32_t heldLon = Held(given.lon);
    const LatLon position = Degrees(heldLat, heldLon);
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
        std::array<std::int64_t, 3> neighbour = cell;
        for (std::size_t a = 0; a < 3; ++a)
            if ((corner >> a) & 1) neighbour[a] += side[a];
        const std::uint64_t key = CellKey(name, neighbour);
        const auto low = static_cast<std::uint32_t>(key);
        const auto high = static_cast<std::uint32_t>(key >> 32);
        for (std::uint32_t k = Head(key); k != 0; k = places[k - 1].next) {
            const Place& place = places[k - 1];
            if (place.keyLow == low && place.keyHigh == high && from.Metres(Degrees(place.lat, place.lon)) <= kRepeatMetres)
                return true;
        }
    }
    Add(CellKey(name, cell), heldLat, heldLon);
    return false;
}

void CRepeatedPlaces::Add(std::uint64_t key, std::int32_t lat, std::int32_t lon)
{
    if (places.size() >= heads.size() * kPlacesPerBucket) {
        std::vector<std::uint32_t> wider(heads.size() * 2, 0);
        heads.swap(wider);
        for (std::size_t k = 0; k < places.size(); ++k) {
            Place& place = places[k];
            std::uint32_t& head = Head(place.keyLow | static_cast<std::uint64_t>(place.keyHigh) << 32);
            place.next = head;
            head = static_cast<std::uint32_t>(k + 1);
        }
    }
    std::uint32_t& head = Head(key);
    places.push_back({static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32), lat, lon, head});
    head = static_cast<std::uint32_t>(places.size());
}

} // namespace tavrik

// The floor of a whole conversion of a GeoJSON file: the least a process can do for it with the
// fastest JSON parser there is. Reads the whole input into simdjson's padded buffer, goes through
// its FeatureCollection with simdjson's on-demand API taking the [lon, lat] of every feature's
// Point and the "name" of the first 250, fills the 250 records of a 64048-byte image from them
// and writes it as safe_write_floor.c does (floor_safe_write.c). It loads the shared C++ runtime,
// as simdjson needs it.
// Usage: tavrik-geojson-read-floor INPUT TARGET
#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <string_view>

extern "C" {
#include "bench/floor_safe_write.h"
}

namespace {

constexpr std::size_t kImageSize = 64048;
constexpr std::size_t kRecords = 250;
constexpr std::size_t kRecordSize = 256;
constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kNameSize = 40;

unsigned char image[kImageSize];

unsigned char* Record(std::size_t k) { return image + kHeaderSize + k * kRecordSize; }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::strlen(argv[2]) + 8 > kFloorPathLimit) return 2;
    simdjson::padded_string input;
    if (simdjson::padded_string::load(argv[1]).get(input)) return 1;
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document document;
    if (parser.iterate(input).get(document)) return 1;
    simdjson::ondemand::array features;
    if (document["features"].get_array().get(features)) return 1;
    std::size_t count = 0;
    double sum = 0; // of the positions, so that none of them is left unread
    for (auto element : features) {
        simdjson::ondemand::object feature;
        if (element.get_object().get(feature)) return 1;
        std::string_view name;
        const bool named = count < kRecords && !feature["properties"]["name"].get_string().get(name);
        simdjson::ondemand::array coordinates;
        if (feature["geometry"]["coordinates"].get_array().get(coordinates)) return 1;
        double position[2] = {0, 0};
        std::size_t k = 0;
        for (auto number : coordinates) {
            if (k < 2 && number.get_double().get(position[k])) return 1;
            ++k;
        }
        if (k < 2) return 1;
        sum += position[0] + position[1];
        if (count < kRecords) {
            std::memcpy(Record(count), name.data(), named ? std::min(name.size(), kNameSize) : 0);
            std::memcpy(Record(count) + kNameSize, position, sizeof position);
        }
        ++count;
    }
    if (count == 0) return 1;

    std::memcpy(image, "Dazidur Point Data Format", 25);
    std::memcpy(image + 32, &sum, sizeof sum);
    return FloorSafeWrite(argv[2], image, sizeof image) == 0 ? 0 : 1;
}

#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tavrik {

// The tuples of a KML <coordinates> text, "lon,lat[,alt]" separated by blanks. Some writers put
// blanks around the commas ("141.33, 42.77"): a tuple is what lies between blanks once those are
// taken out. Read in place, without a copy of the text.
class CCoordinateTuples {
public:
    explicit CCoordinateTuples(std::string_view text) : text(text) {}

    struct Tuple {
        std::string_view text;                 // from its first byte to its last, blanks around commas included
        std::array<std::string_view, 2> parts; // the longitude and the latitude texts
        std::size_t count = 0;                 // of its parts between commas (only the first two are kept)
    };

    // The next tuple; false after the last.
    bool Next(Tuple& tuple);

private:
    std::string_view text;
    std::size_t at = 0;
};

} // namespace tavrik

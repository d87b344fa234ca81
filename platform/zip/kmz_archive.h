#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavrik {

// The KML document inside a KMZ archive (a zip file held in memory): "doc.kml" at its root
// when there is one, else the first entry whose name ends in ".kml" in any letter case.
struct KmzContent {
    std::optional<std::string> kml;
    std::string problem; // when there is no document: what is wrong, in words
};

// At most `maxSize` bytes of document are unpacked: a larger one is refused, however small the
// archive, so that no archive can fill the memory.
KmzContent ExtractKmlFromKmz(std::string_view archive, std::size_t maxSize);

} // namespace tavrik

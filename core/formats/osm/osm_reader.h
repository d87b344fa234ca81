#pragma once

#include "core/formats/point_keeping.h"
#include "core/formats/point_reader.h"
#include "core/formats/xml_events.h"

namespace tavrik {

// The tag a node's name is read from first, and the one taken when it has none: a Japanese
// device shows the Japanese name where the map gives one.
inline constexpr std::string_view kOsmJapaneseNameTag = "name:ja";
inline constexpr std::string_view kOsmNameTag = "name";

// OpenStreetMap XML (.osm), as the map site's export and the editors write it: every <node> with
// a name (its <tag k="name:ja">, else its <tag k="name">) becomes a point at its lat and lon
// (WGS 84). The nodes without a name (most of them lie on ways) or without a position (deleted
// in an editor's file), the ways and the relations are no points and are counted in one
// warning, as the Overpass JSON reader counts them; a node with only one of lat and lon is refused. Of the points beyond the limits of `keeping` only
// the position is read (see CPointKeeper).
class COsmReader final : public IPointReader {
public:
    explicit COsmReader(IXmlParser& parser, PointKeeping keeping = {}) : parser(parser), keeping(keeping) {}
    std::optional<ReadFailure> Read(std::string_view bytes, PointList& list) override;

private:
    IXmlParser& parser;
    PointKeeping keeping;
};

} // namespace tavrik

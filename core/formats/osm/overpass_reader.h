#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/point_reader.h"

namespace tavrik {

// OpenStreetMap's Overpass JSON, as the Overpass API answers a query with [out:json] and
// overpass-turbo exports its raw data: {"version": 0.6, "generator": ..., "osm3s": {...},
// "elements": [{"type": "node", "id": 1, "lat": 35.68, "lon": 139.76, "tags": {...}}, ...]}.
// The named nodes are the points, in WGS 84. The name is the tag name:ja when the node has it,
// else name: on this device a place abroad shows in Japanese (its name tag, in Hangul,
// Cyrillic or Thai, would be a row of 〓), and in Japan the two are the same; or the tag
// PointReadOptions::nameField names, which a file none of whose nodes has is refused. Ways,
// relations, unnamed nodes, nodes without a position and elements of other kinds are counted
// in one warning; the "remark" the server adds when a query failed or was cut short (a time
// out) is a warning of its own. Read in one pass without building the document, each node's
// position given to CPointKeeper before its name is taken.
class COverpassReader final : public IPointReader {
public:
    explicit COverpassReader(PointReadOptions options = {}) : options(std::move(options)) {}
    std::optional<ReadFailure> Read(std::string_view bytes, PointList& list) override;

private:
    PointReadOptions options;
};

// The keys of the nodes' tags, in the order they first come, each once, up to kMaxListedKeys:
// the fields PointReadOptions::nameField may name. Nothing when the bytes are not JSON.
std::optional<std::vector<std::string>> OverpassTagKeys(std::string_view bytes);

// The test of content for files named .json: true when the bytes are a JSON object (after a
// byte-order mark and blanks) whose own "elements" member is an array.
bool LooksLikeOverpassJson(std::string_view bytes);

} // namespace tavrik

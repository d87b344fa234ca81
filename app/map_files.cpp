/*
 * Decides which inputs count as map files and builds the file dialog's filter, both from the kind
 * in the format table's rows, so a map row added to the table reaches the two together.
 */
#include "app/map_files.h"

#include <algorithm>
#include <vector>

#include "core/formats/format_table.h"
#include "platform/file.h"

namespace tavrik {

bool IsMapFormat(const InputFormat& input)
{
    // The row pointer can be null, so it is tested before its kind is read.
    return input.format.row && input.format.row->kind == FormatKind::map;
}

bool IsMapFile(const std::string& path) { return IsMapFormat(MapFormatOfInput(path)); }

std::string MapFilesFilter()
{
    std::string patterns;
    std::vector<std::string_view> added; // once each: GeoJSON and Overpass JSON share .json
    const auto add = [&](std::span<const std::string_view> extensions) {
        for (const std::string_view extension : extensions) {
            if (std::ranges::find(added, extension) != added.end()) continue;
            added.push_back(extension);
            // Only the first pattern goes without a separator: ".gpx" and then ".kml" give
            // "*.gpx;*.kml".
            patterns += (patterns.empty() ? "*" : ";*") + std::string(extension);
        }
    };
    for (const FormatRow& row : FormatTable()) {
        if (row.kind != FormatKind::map) continue;
        add(row.extensions);
        add(row.zippedExtensions);
        add(row.sharedExtensions);
    }
    return "地図ファイル (" + patterns + ")|" + patterns + "|すべてのファイル (*.*)|*.*||";
}

} // namespace tavrik

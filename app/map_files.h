#pragma once

#include <string>

#include "core/conversion/map_file_reading.h"

namespace tavrik {

// The map formats of the format table, as the window offers them: those whose positions need
// the device's datum (GPX, KML and KMZ, CSV, GeoJSON).

// True when the format found is one of those.
bool IsMapFormat(const InputFormat& input);

// True when the file is read as a map file: by its extension, or, under an extension other
// kinds of file share (".json"), by its content, which is then read.
bool IsMapFile(const std::string& path);

// The filter of the file dialog that adds map files: "地図ファイル (*.gpx;*.kml;...)|...|すべてのファイル (*.*)|*.*||".
std::string MapFilesFilter();

} // namespace tavrik

#pragma once

#include <string>

#include "core/formats/point_writer.h"

namespace tavrik {

// The version of the JSON documents of the listings; raised whenever a field changes meaning
// or goes away.
inline constexpr int kListingJsonFormat = 2;

// What the listings say about the file beside its points.
struct ListingSource {
    std::string path;             // as given, any bytes
    Datum datum = Datum::unknown; // what the user said the coordinates are in
};

// The text listing of a memory point file (one line per point: index, the two DMS texts, the
// two coordinates in degrees, the name) or of a point data file (a line naming the file and
// its size, one line per record in use, then the check's verdict and problems).
class CTextListingWriter final : public IPointWriter {
public:
    explicit CTextListingWriter(ListingSource source) : source(std::move(source)) {}
    WriteResult Write(const PointList& list) override;

private:
    ListingSource source;
};

// The JSON document of the same: "format", "file" (and "fileBytes" in hexadecimal when the
// path is not valid UTF-8), "datum" ("tokyo", "wgs84", "unknown"), then for a memory point file
// "count", "ignoredRecords" and "points", for a point data file "size", "valid", "records" and
// "problems" and "warnings". Every point has "lon" and "lat" in decimal degrees as stored; a point record's
// also "lonFine" and "latFine", the stored counts of 1/2048 arc-second.
class CJsonListingWriter final : public IPointWriter {
public:
    explicit CJsonListingWriter(ListingSource source) : source(std::move(source)) {}
    WriteResult Write(const PointList& list) override;

private:
    ListingSource source;
};

} // namespace tavrik

#pragma once

#include <vector>

#include "cli/command_context.h"
#include "core/formats/gpx_document.h"
#include "cli/listing_output.h"

namespace tavrik::cli {

// A point as its file holds it, to be written as a GPX waypoint.
struct ExportPoint {
    int record = 0;            // the record index, named when the point is left out
    double coord1Degrees = 0;  // the record's first coordinate: the longitude
    double coord2Degrees = 0;  // its second coordinate: the latitude
    GpxWaypoint waypoint;      // name, time, desc and sym; the export sets lat and lon
};

// Writes the points as a GPX 1.1 document to standard output, or through CSafeFileWriter to
// output.outputPath (then a line on standard output says how many points it holds). With the
// Tokyo datum every position is shifted to WGS 84; with WGS 84 it is written as stored. A
// point whose latitude lies outside +-90 degrees or longitude outside +-180 is left out, with
// a line on the error stream naming its record. Returns kExitSuccess, or kExitFailure when a
// point was left out or the file could not be written (the core's message has been shown).
// An output file that is the input file itself (the same path, a symbolic or a hard link) is
// refused before anything is written.
int ExportGpx(std::vector<ExportPoint> points, const std::string& inputPath, const ListingOutput& output,
              CommandContext& context);

} // namespace tavrik::cli

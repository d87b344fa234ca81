#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/formats/point_keeping.h"
#include "core/formats/pnt/pnt_writer.h"
#include "core/points/point.h"
#include "platform/clock.h"
#include "platform/message_sink.h"

namespace tavrik {

// The conversion of points read from any files into one point data file, as `tavrik-cli
// convert` and the window's dialog for map files both make it: the datum shift, the merge in
// the inputs' order, the names of track and route points, the points the device cannot hold,
// --first and --spread, and the check of every record. Reading the inputs and writing the
// bytes are the callers'.

// One input as read, under the name messages give it (its path as the user gave it).
struct ConversionInput {
    std::string name;
    PointList list;
    int readingWarnings = 0; // given while reading it, for `strict`
};

struct ConversionOptions {
    Datum datum = Datum::unknown; // the device's; the lists are shifted to it
    PointDefaults defaults;       // what a record takes where a point does not say
    std::optional<int> first;     // keep this many points of the merge (1..250)
    bool skipOutside = false;     // leave out the points the device cannot hold, instead of refusing
    bool allPoints = false;       // the inputs were read with their track and route points
    bool spread = false;          // with allPoints: keep what fits spread along each track and route
    bool strict = false;          // refuse on any warning
};

// Why nothing is to be written.
enum class ConversionRefusal {
    none,
    noPoints,       // no point to write, though the inputs may have tracks, routes or lines
    tooMany,        // more than 250 waypoints, without `first`
    tooManyOnPaths, // more than fit with track and route points among them, without `spread`
    outside,        // a point the device cannot hold, without `skipOutside`
    pointErrors,    // a point the record cannot hold otherwise (its time's year)
    strictWarnings, // `strict`, and there were warnings
};

// A message about one file: an input (for its points) or the output (for the merge).
struct ConversionMessage {
    std::string file;
    std::string text;
};

// A point of the inputs as the conversion leaves it.
struct ConvertedPoint {
    Point point;                    // in the device's datum, named as it will be written
    std::size_t input = 0;          // the index of its input
    bool written = false;           // false: left out (outside the device's range, or not kept)
    std::vector<std::string> notes; // what becomes of it: 〓, a cut name, left out and why
};

struct PointDataConversion {
    // Every point of the inputs in order, those left out with their note.
    std::vector<ConvertedPoint> points;
    std::size_t writtenCount = 0;
    std::size_t outsideCount = 0;               // left out by skipOutside
    std::vector<ConversionMessage> warnings;    // shown, whether or not the file is written
    ConversionRefusal refusal = ConversionRefusal::none;
    std::vector<ConversionMessage> errors;      // with a refusal: why, the reason first
    std::string bytes;                          // the point data file; empty with a refusal
};

// How many points of each input the map readers are to keep whole for these options: what fits,
// unless the points the device cannot hold are left out (what fits is known only after that
// test) or tracks and routes are read (they are counted and spread as a whole).
PointKeeping KeepingFor(const ConversionOptions& options);

// Converts the inputs' points (the lists are consumed) into the bytes of one point data file,
// to be written to `outputName` (which messages about the whole merge name). The points a
// reader only counted (PointList::unkeptPoints) count in every message, and are never written.
PointDataConversion ConvertToPointData(std::vector<ConversionInput>& inputs, const std::string& outputName,
                                       const ConversionOptions& options, IMessageSink& sink, IClock& clock);

} // namespace tavrik

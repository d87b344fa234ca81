#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/formats/point_keeping.h"
#include "core/formats/pnt/pnt_writer.h"
#include "core/geo/lat_lon.h"
#include "core/points/point.h"
#include "platform/clock.h"
#include "platform/message_sink.h"

namespace tavrik {

// The conversion of points read from any files into one point data file, as `tavrik-cli
// convert` and the window's dialog for map files both make it, in phases (conversion_phases.h):
// the merge in the inputs' order, the datum shift, the names of track and route points, the
// selection of the points written (the device's range, repeats, a distance from a place, the
// nearest first, `first`, `spread`), the refusals, and the image with the check of every record. Reading the inputs and writing the bytes are the
// callers'; the reasons come back as values, which each front end words.

// One input as read, under the name messages give it (its path as the user gave it).
struct ConversionInput {
    std::string name;
    PointList list;
    int readingWarnings = 0; // given while reading it, for `strict`
};

// A point of the merge chosen by the user (the window's list of points), with what the user
// changed of it before it is written; nothing: as the conversion makes it.
struct ChosenPoint {
    std::size_t point = 0; // its index in the merge: the inputs' points, in the inputs' order
    std::optional<std::string> name{}; // UTF-8, as typed
    std::optional<int> icon{};
    std::optional<std::uint16_t> voiceCode{};
    bool operator==(const ChosenPoint&) const = default;
};

struct ConversionOptions {
    Datum datum = Datum::unknown; // the device's; the lists are shifted to it
    PointDefaults defaults{};     // what a record takes where a point does not say
    std::optional<int> first{};   // keep this many points of the merge (1..250)
    bool skipOutside = false;     // leave out the points the device cannot hold, instead of refusing
    bool allPoints = false;       // the inputs were read with their track and route points
    bool spread = false;          // with allPoints: keep what fits spread along each track and route
    bool strict = false;          // refuse on any warning
    // Choosing by the user's own measure, after the device's range and before what fits, in
    // this order: a point that repeats an earlier one left out, then those farther than
    // `withinMetres` from `place`, then the rest ordered nearest first (ties in the merge's order).
    bool dropDuplicates = false;
    std::optional<LatLon> place{};         // in WGS 84 whatever the device's datum; not with spread
    std::optional<double> withinMetres{};  // with place
    // The user's own choice, which replaces the choosing above and what fits: exactly these
    // points, in this order, with their edits. The others are left out as not chosen; with
    // skipOutside those the device cannot hold are left out as well. More than fit refuse the file.
    // Null: no such choice; else the caller's, for the time of the conversion.
    const std::vector<ChosenPoint>* choice = nullptr;
};

// Why nothing is to be written.
enum class ConversionRefusal {
    none,
    noPoints,       // no point to write, though the inputs may have tracks, routes or lines
    tooMany,        // more than 250 waypoints, without `first`
    tooManyOnPaths, // more than fit with track and route points among them, without `spread`
    outside,        // a point the device cannot hold, without `skipOutside`
    pointErrors,    // a point the record cannot hold otherwise
    strictWarnings, // `strict`, and there were warnings
};

// An option of ConversionOptions, as a reason names it: the one that would let a refused
// conversion through. Each front end names it as it offers it (an option, a control).
// `choice`: fewer points chosen.
enum class ConversionOption { none, allPoints, spread, skipOutside, first, choice };

// Why a conversion writes nothing, with the values a front end words it from.
struct ConversionRefusalReason {
    ConversionRefusal kind = ConversionRefusal::none;
    std::string file; // the input or the output it is about
    std::string text; // the reason in words of no front end: the count, the point, the limit
    ConversionOption helps = ConversionOption::none; // what would let it through
    // tooManyOnPaths: the points of the merge, those of them on tracks and routes, and the
    // `first` they pass (none: they pass the records of a point data file).
    std::size_t points = 0;
    std::size_t pathPoints = 0;
    std::optional<int> first;
};

// A message about one file: an input (for its points) or the output (for the merge).
struct ConversionMessage {
    std::string file;
    std::string text;
};

// Why a point of the inputs is not written; each front end words it.
enum class LeftOutReason {
    none,        // written
    outside,     // outside the device's range, left out by skipOutside
    repeat,      // the same name as an earlier point, at the same place (dropDuplicates)
    farther,     // farther than withinMetres from the place
    notNearest,  // beyond what fits of the points ordered nearest first
    beyondFirst, // after the `first` points of the merge
    notSpread,   // not among the points spread along its track or route
    notChosen,   // not in the user's choice
};

// A point of the inputs as the conversion leaves it.
struct ConvertedPoint {
    Point point;                    // in the device's datum, named as it will be written
    std::size_t input = 0;          // the index of its input
    LeftOutReason leftOut = LeftOutReason::none;
    std::vector<std::string> notes; // what the record makes of it: 〓, a cut name, an error
    // Its position in WGS 84 as read, which distances and repeats are measured on, and with
    // `place` its distance from that place in metres (CDistanceFrom).
    LatLon wgs84{};
    std::optional<double> distance{};
    // A waypoint of blanks only, named after its file and its number by the name phase: no
    // repeat of another point, nor a place of its own for repeats, as the readers' keepers take
    // it before it has that name.
    bool numbered = false;

    bool Written() const { return leftOut == LeftOutReason::none; }
};

// What the choosing by the user's own measure left out, for each front end to word, about
// the merge's `file` (the one input, or the output).
struct SelectionSummary {
    std::string file;
    std::size_t repeats = 0;              // left out as repeats of an earlier point
    std::vector<std::string> repeatNames; // the first few of them, in the merge's order
    // With place, of a file to be written: the distance of the farthest point written, and how
    // many points were not written for being farther, or, of those the device holds, beyond
    // what fits. (A refusal counts the points in its own words.)
    std::optional<double> farthestMetres;
    std::size_t notWritten = 0;
};

// A distance as the messages give it: "850 m", "3.2 km".
std::string DistanceText(double metres);

// A distance the user gave in kilometres, as short as it reads: "20 km", "2.5 km".
std::string KilometresText(double metres);

struct PointDataConversion {
    // Every point of the inputs in order, those left out with their reason.
    std::vector<ConvertedPoint> points;
    // The points written, as indexes into `points` in the order of the file's records; empty
    // with a refusal.
    std::vector<std::size_t> written;
    std::size_t outsideCount = 0;               // left out by skipOutside
    std::vector<ConversionMessage> warnings;    // shown, whether or not the file is written
    ConversionRefusalReason refusal;            // kind none: the file is to be written
    // With pointErrors: one for each point the record cannot hold, the first also the refusal's.
    std::vector<ConversionMessage> errors;
    std::string bytes;                          // the point data file; empty with a refusal
    SelectionSummary selection;
};

// How many points of each input the map readers are to keep whole for these options: what fits
// (the first, or the nearest), and the first few the device cannot hold; when tracks and routes
// are read, the stages of a PathReading (PlanPathReading), or with a place or repeats every
// point. With dropDuplicates, the
// keeping of one merge: its inputs are read with it in the merge's order, each list passed to
// FinishKeeping.
PointKeeping KeepingFor(const ConversionOptions& options);

// Converts the inputs' points (the lists are consumed) into the bytes of one point data file,
// to be written to `outputName` (which messages about the whole merge name). The points a
// reader only counted (PointList::unkeptPoints) count in every message, and are never written.
PointDataConversion ConvertToPointData(std::vector<ConversionInput>& inputs, const std::string& outputName,
                                       const ConversionOptions& options, IMessageSink& sink, IClock& clock);
// The same, leaving the inputs' lists as they are (their points are copied into the merge):
// for a window that converts the same lists again after each change the user makes.
PointDataConversion ConvertToPointData(const std::vector<ConversionInput>& inputs, const std::string& outputName,
                                       const ConversionOptions& options, IMessageSink& sink, IClock& clock);

// What the selection of the options makes of each point of the merge, without converting:
// why it is left out (none: chosen), and its distance from the place.
struct SelectedPoint {
    LeftOutReason leftOut = LeftOutReason::none;
    std::optional<double> distance{};
};
std::vector<SelectedPoint> SelectionOf(const std::vector<ConversionInput>& inputs, const ConversionOptions& options);

} // namespace tavrik

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/conversion/map_conversion.h"

namespace tavrik {

// The phases ConvertToPointData runs, in this order, each on what the one before left:
// read (gather the inputs' points) → measure → shift → name → select → check → image.
// The names come before the selection, which tells repeats by the name a point is written
// under; the measure before the shift, since distances are taken in WGS 84 as read.

// The points of all the inputs as the phases work on them.
struct PointMerge {
    std::vector<ConvertedPoint> points; // every point of the inputs, in the inputs' order
    std::size_t unkept = 0;             // counted by the readers without being kept (PointList::unkeptPoints)
    std::size_t unkeptOutside = 0;      // the same, outside the device's range
    std::size_t unkeptRepeats = 0;      // the same, repeats of an earlier point
    // Track and route points the device holds that a survey counted (PointPath::surveyed),
    // and their paths as (input, path): the points of a conversion of every point that are too
    // many to be written as they are.
    std::size_t unkeptOnPaths = 0;
    std::vector<std::pair<std::size_t, int>> surveyedPaths;
    bool binaryInput = false;           // a memory point or point data file among the inputs
};

// How many points a point data file of the options takes: `first`, or all 250 records.
std::size_t PointsThatFit(const ConversionOptions& options);

// read: takes every input's points (the lists' points are consumed) into one merge, in order.
PointMerge GatherPoints(std::vector<ConversionInput>& inputs);
// The same, copying the points.
PointMerge GatherPoints(const std::vector<ConversionInput>& inputs);

// measure: with `place` or dropDuplicates, each point's position in WGS 84 as read
// (Wgs84PositionOf) and its distance from the place, as the readers' keepers measure them.
void MeasurePoints(PointMerge& merge, const std::vector<ConversionInput>& inputs, const ConversionOptions& options);

// shift: moves each point from its input's datum to the device's `datum` (unknown: as stored).
void ShiftPoints(PointMerge& merge, const std::vector<ConversionInput>& inputs, Datum datum);

// name: a track or route point without a name of its own takes its track's or route's, else
// its file's base name, and its number there ("恐羅漢山 12"). A map file's waypoint whose name
// the device would show as nothing (blanks only) takes its file's base name and its number
// among the file's points, as a reader names one without a name, with one warning for each
// file. A name the device would show as nothing is no name. Names from memory point and
// point data files stay as the device stored them.
std::vector<ConversionMessage> NamePoints(PointMerge& merge, const std::vector<ConversionInput>& inputs);

// select: see point_selection.h (SelectPoints).

// check: why the points selected (`chosen`, as SelectPoints gave them) cannot be written: no
// point at all, a point outside the device's range, or more than fit. Nothing when they can.
// Messages about the whole merge name `outputName`, or the one input when there is only one.
std::optional<ConversionRefusalReason> CheckPoints(const PointMerge& merge, const std::vector<std::size_t>& chosen,
                                                   const std::vector<ConversionInput>& inputs,
                                                   const std::string& outputName, const ConversionOptions& options);

// image: the point data file of the chosen points, in their order, each record checked: what
// the record makes of a point (〓, a cut name, an error) goes into its notes and into the
// warnings or errors, under its input's name. The bytes are empty when there are errors.
struct PointImage {
    std::string bytes;
    std::vector<ConversionMessage> warnings;
    std::vector<ConversionMessage> errors;
};
PointImage MakeImage(PointMerge& merge, const std::vector<std::size_t>& chosen,
                     const std::vector<ConversionInput>& inputs, const PointDefaults& defaults, IMessageSink& sink,
                     IClock& clock);

// "地点が合わせて 426 個 (うちトラックとルートの点 426 個) あります。": the count a refusal of too
// many track and route points starts with, before the limit they pass.
std::string PathPointsCountText(std::size_t points, std::size_t pathPoints);

} // namespace tavrik

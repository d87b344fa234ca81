/*
 * Turns the points read from several inputs into the bytes of one point data file, or into the
 * reason why none is written. Both ConvertToPointData overloads gather a PointMerge and hand it to
 * ConvertMerge, which runs the remaining phases on it. Points left out stay in the merge with
 * their reason, so the indexes in `chosen` hold for the check, the summary and the image alike.
 * KeepingFor belongs before all this: it tells the readers what to keep, and the points they only
 * counted are added back in the counts made here. SelectionOf stops after the selection.
 */
#include "core/conversion/map_conversion.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>
#include <utility>

#include "core/conversion/conversion_phases.h"
#include "core/conversion/point_selection.h"
#include "core/geo/datum_shift.h"
#include "core/geo/great_circle.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/points/point_naming.h"
#include "core/text/device_name.h"
#include "core/text/quoted_name.h"
#include "platform/path_split.h"

namespace tavrik {

namespace {

// Names of the points left out in the summary of skipOutside.
constexpr std::size_t kNamedLeftOut = 3;

// Decides two things: NamePoints leaves the names of these sources alone, and CheckPoints lets a
// merge without points pass when one of them is among the inputs.
bool IsBinarySource(PointFormat format) { return format == PointFormat::mem || format == PointFormat::pnt; }

// What the inputs hold besides points: "トラック 1 本、426 点とルート 1 本、12 点".
std::string HoldingsText(const std::vector<ConversionInput>& inputs)
{
    int tracks = 0, trackPoints = 0, routes = 0, routePoints = 0, lines = 0, linePoints = 0, areas = 0;
    bool lineCountsKnown = true;
    for (const ConversionInput& input : inputs) {
        for (const PointPath& path : input.list.paths) {
            switch (path.kind) {
            case PathKind::track: ++tracks, trackPoints += path.pointCount; break;
            case PathKind::route: ++routes, routePoints += path.pointCount; break;
            case PathKind::line: ++lines, linePoints += path.pointCount; break;
            }
        }
        // A skipped line is counted but brings no point count, so one of them makes the total of
        // line points unknown and the text then gives the lines without it.
        if (input.list.skippedLines > 0) lineCountsKnown = false;
        lines += input.list.skippedLines;
        areas += input.list.skippedAreas;
    }
    std::vector<std::string> parts;
    const auto add = [&](int count, const char* what, const char* unit, std::optional<int> points) {
        // Kinds that do not occur add no part, so inputs holding nothing give an empty text, which
        // CheckPoints tests for.
        if (count == 0) return;
        std::string text = std::string(what) + " " + std::to_string(count) + " " + unit;
        if (points) text += "、" + std::to_string(*points) + " 点";
        parts.push_back(std::move(text));
    };
    add(tracks, "トラック", "本", trackPoints);
    add(routes, "ルート", "本", routePoints);
    add(lines, "線", "本", lineCountsKnown ? std::optional(linePoints) : std::nullopt);
    add(areas, "面", "個", std::nullopt);
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "と") + part;
    return text;
}

// True when reading the inputs with their track, route and line points would give points:
// the hint of allPoints fits a refusal only then.
bool HoldsPathPoints(const std::vector<ConversionInput>& inputs)
{
    return std::ranges::any_of(inputs, [](const ConversionInput& input) {
        // A skipped line counts as holding points, though how many is not known here.
        return input.list.skippedLines > 0 ||
               std::ranges::any_of(input.list.paths, [](const PointPath& path) { return path.pointCount > 0; });
    });
}

// Returns a reference to one of its arguments, so both must outlive the use of the result.
const std::string& MergeFile(const std::vector<ConversionInput>& inputs, const std::string& outputName)
{
    return inputs.size() == 1 ? inputs.front().name : outputName;
}

ConversionRefusalReason Refusal(ConversionRefusal kind, std::string file, std::string text,
                                ConversionOption helps = ConversionOption::none)
{
    ConversionRefusalReason reason;
    reason.kind = kind;
    reason.file = std::move(file);
    reason.text = std::move(text);
    reason.helps = helps;
    return reason;
}

// "機器の範囲 (…) の外の 4 地点を除きました: 「Big Ben」、「Opera House」、「Liberty」 ほか".
std::string LeftOutsideText(const PointMerge& merge, std::size_t outsideCount)
{
    std::string names;
    std::size_t named = 0;
    for (const ConvertedPoint& c : merge.points) {
        // The loop names at most kNamedLeftOut points, while `outsideCount` also covers those the
        // readers only counted. With 5 outside, three names appear, followed by " ほか".
        if (c.leftOut != LeftOutReason::outside || named == kNamedLeftOut) continue;
        names += (named++ == 0 ? "" : "、") + QuotedName(c.point.name);
    }
    if (outsideCount > kNamedLeftOut) names += " ほか";
    return "機器の範囲 (緯度 0〜90 度、経度 0〜180 度) の外の " + std::to_string(outsideCount) + " 地点を除きました: " + names;
}

// The points left out as outside the device's range by skipOutside, those the readers only
// counted among them.
std::size_t LeftOutsideCount(const PointMerge& merge, const ConversionOptions& options)
{
    // Without skipOutside the counted points outside the range are not left out: they belong to
    // the refusal CheckPoints makes, so they must not show up here.
    if (!options.skipOutside) return 0;
    return merge.unkeptOutside + static_cast<std::size_t>(std::ranges::count_if(
                                     merge.points, [](const ConvertedPoint& c) { return c.leftOut == LeftOutReason::outside; }));
}

// What the steps that choose by the user's own measure left out; the near order's figures only
// of a file to be written.
SelectionSummary SummaryOf(const PointMerge& merge, const std::vector<std::size_t>& chosen,
                           const std::vector<ConversionInput>& inputs, const std::string& outputName,
                           const ConversionOptions& options, bool refused)
{
    SelectionSummary summary;
    summary.file = MergeFile(inputs, outputName);
    // Starts from the repeats the readers counted without keeping; those found in the merge are
    // added below. The names stop at kNamedRepeats, the count does not.
    summary.repeats = merge.unkeptRepeats;
    // By input: a list its reader kept has its repeats named in it, the others in the merge.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        for (const std::string& name : inputs[i].list.repeatNames)
            if (summary.repeatNames.size() < kNamedRepeats) summary.repeatNames.push_back(name);
        for (const ConvertedPoint& c : merge.points) {
            if (c.input != i || c.leftOut != LeftOutReason::repeat) continue;
            ++summary.repeats;
            if (summary.repeatNames.size() < kNamedRepeats) summary.repeatNames.push_back(c.point.name);
        }
    }
    if (!options.place || refused) return summary;
    // The last chosen point is the farthest only because a selection by place is ordered nearest
    // first.
    if (!chosen.empty()) summary.farthestMetres = merge.points[chosen.back()].distance;
    // Those beyond what fits only of the points the device holds: the others refuse the file.
    summary.notWritten = merge.unkept + static_cast<std::size_t>(std::ranges::count_if(merge.points, [](const ConvertedPoint& c) {
                             return c.leftOut == LeftOutReason::farther ||
                                    (c.leftOut == LeftOutReason::notNearest && FitsPointRecord(c.point));
                         }));
    return summary;
}

} // namespace

std::string DistanceText(double metres)
{
    char text[32];
    // Tested before rounding: 999.4 gives "999 m", while 999.5 goes to the other branch and gives
    // "1.0 km".
    if (metres < 999.5) std::snprintf(text, sizeof text, "%.0f m", metres); // what rounds to 1000 m is 1.0 km
    else std::snprintf(text, sizeof text, "%.1f km", metres / 1000.0);
    return text;
}

std::string KilometresText(double metres)
{
    char text[32];
    // to_chars writes the shortest digits that read back as the same number, so 2500 gives "2.5"
    // and 20000 gives "20". It writes no terminating zero, hence the string is built up to `end`.
    // A double needs at most 24 characters this way, which fit the buffer.
    const auto end = std::to_chars(text, text + sizeof text, metres / 1000.0).ptr;
    return std::string(text, end) + " km";
}

std::size_t PointsThatFit(const ConversionOptions& options)
{
    // `first` is expected within its documented range; a negative value would turn into a huge
    // limit in the cast.
    return static_cast<std::size_t>(options.first.value_or(kPntRecordCount));
}

std::string PathPointsCountText(std::size_t points, std::size_t pathPoints)
{
    return "地点が合わせて " + std::to_string(points) + " 個 (うちトラックとルートの点 " + std::to_string(pathPoints) +
           " 個) あります。";
}

PointKeeping KeepingFor(const ConversionOptions& options)
{
    PointKeeping keeping;
    keeping.device = options.datum;
    // Every track and route point: read in stages that keep only those written (PathReading),
    // but for a place or repeats, which take every point whole.
    if (options.allPoints && !options.place && !options.dropDuplicates) keeping.paths = std::make_shared<PathReading>();
    // From here on limits are set. With allPoints or spread none may be: which points are written
    // is known only once the whole merge is there, so a reader that stopped at a count would take
    // points away from the selection. Repeats are then found in the merge too, not by the readers.
    if (options.allPoints || options.spread) return keeping;
    keeping.limit = PointsThatFit(options);
    // The refusal names one point outside the range and counts the others, so one kept is enough;
    // the warning of skipOutside names up to kNamedLeftOut.
    keeping.outsideLimit = options.skipOutside ? kNamedLeftOut : 1;
    keeping.skipOutside = options.skipOutside;
    keeping.place = options.place;
    if (options.place) keeping.withinMetres = options.withinMetres;
    // Held by a shared pointer, so that copies of this keeping work on the same record of earlier
    // points and a repeat is found across inputs.
    if (options.dropDuplicates) keeping.repeats = std::make_shared<MergeRepeats>();
    return keeping;
}

namespace {

// What a list adds to the merge besides its points: the points its reader only counted.
void CountUnkept(PointMerge& merge, const PointList& list, std::size_t input)
{
    merge.unkept += list.unkeptPoints;
    merge.unkeptOutside += list.unkeptOutside;
    merge.unkeptRepeats += list.unkeptRepeats;
    merge.binaryInput = merge.binaryInput || IsBinarySource(list.source);
    for (std::size_t path = 0; path < list.paths.size(); ++path) {
        // Only paths with counted points are listed. The input's index goes with the path's,
        // because path indexes start from 0 again in each list.
        if (list.paths[path].surveyed == 0) continue;
        merge.unkeptOnPaths += list.paths[path].surveyed;
        merge.surveyedPaths.emplace_back(input, static_cast<int>(path));
    }
}

std::size_t PointCount(const std::vector<ConversionInput>& inputs)
{
    std::size_t total = 0;
    for (const ConversionInput& input : inputs) total += input.list.points.size();
    return total;
}

} // namespace

PointMerge GatherPoints(std::vector<ConversionInput>& inputs)
{
    PointMerge merge;
    merge.points.reserve(PointCount(inputs));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        PointList& list = inputs[i].list;
        CountUnkept(merge, list, i);
        for (Point& p : list.points) merge.points.push_back({std::move(p), i, LeftOutReason::none, {}, {}, {}, false});
        // Only the points are used up. The list's datum, source and paths stay, since the shift,
        // the naming and the check still read them through `inputs`.
        list.points.clear();
    }
    return merge;
}

PointMerge GatherPoints(const std::vector<ConversionInput>& inputs)
{
    PointMerge merge;
    merge.points.reserve(PointCount(inputs));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        CountUnkept(merge, inputs[i].list, i);
        for (const Point& p : inputs[i].list.points) merge.points.push_back({p, i, LeftOutReason::none, {}, {}, {}, false});
    }
    return merge;
}

void MeasurePoints(PointMerge& merge, const std::vector<ConversionInput>& inputs, const ConversionOptions& options)
{
    if (!options.place && !options.dropDuplicates) return;
    std::optional<CDistanceFrom> from;
    if (options.place) from.emplace(*options.place);
    for (ConvertedPoint& c : merge.points) {
        // Needs the point still in its input's datum, so this has to come before ShiftPoints
        // changes the coordinates.
        c.wgs84 = Wgs84PositionOf(c.point, inputs[c.input].list.datum, options.datum);
        // With dropDuplicates alone there is no place to measure from, and the distance stays
        // empty.
        if (from) c.distance = from->Metres(c.wgs84);
    }
}

void ShiftPoints(PointMerge& merge, const std::vector<ConversionInput>& inputs, Datum datum)
{
    // Takes each point to be in its input's datum still, so it is to run once on a merge; a second
    // run would shift the points again.
    for (ConvertedPoint& c : merge.points) ShiftPointToDatum(c.point, inputs[c.input].list.datum, datum);
}

std::vector<ConversionMessage> NamePoints(PointMerge& merge, const std::vector<ConversionInput>& inputs)
{
    std::vector<std::size_t> numberInInput(inputs.size(), 0);
    std::vector<std::size_t> blankNamed(inputs.size(), 0);
    std::vector<std::string> firstBlankNamed(inputs.size());
    for (ConvertedPoint& c : merge.points) {
        Point& point = c.point;
        const ConversionInput& input = inputs[c.input];
        // Counted before any point is skipped, so named points use up numbers too: when the reader
        // gave no number, a blank waypoint that is fifth in its input gets 5 even if the four
        // before it have names.
        const std::size_t place = ++numberInInput[c.input];
        // Its number among its file's points, whatever the reader's keeper left out before it.
        const std::size_t number = point.readNumber != 0 ? point.readNumber : place;
        // A point that carries a name in the device's own encodings is left as it is, like those
        // from binary sources.
        if (IsBinarySource(input.list.source) || point.jisName || point.cp932Name) continue;
        const bool nameless = Utf8NameIsBlankOnDevice(point.name);
        // A waypoint without any name is its reader's to name; one of blanks only is named here.
        if (!nameless || (point.path < 0 && point.name.empty())) continue;
        const std::string fileBase = SplitPath(input.name, kPlatformCodePage).baseName;
        if (point.path < 0) {
            point.name = NumberedName(fileBase, number);
            c.numbered = true;
            if (blankNamed[c.input]++ == 0) firstBlankNamed[c.input] = point.name;
            continue;
        }
        std::string base;
        // A path index beyond the list's paths leaves `base` empty, and the file's base name then
        // stands in, as it does for a path whose own name shows as nothing.
        if (static_cast<std::size_t>(point.path) < input.list.paths.size())
            base = input.list.paths[static_cast<std::size_t>(point.path)].name;
        if (Utf8NameIsBlankOnDevice(base)) base = fileBase;
        // The number is the point's place on its path, not the one among the file's points used
        // for waypoints above.
        point.name = NumberedName(base, static_cast<std::size_t>(point.pathNumber));
    }
    std::vector<ConversionMessage> warnings;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (blankNamed[i] > 0)
            warnings.push_back({inputs[i].name, "名前が空白だけの地点が " + std::to_string(blankNamed[i]) + " 個あります。「" +
                                                    firstBlankNamed[i] + "」のように、ファイルの名前と番号を名前にします"});
    return warnings;
}

// The order of the tests decides which reason the user sees: no points at all, then a point
// outside the range, then nothing left by the distance or by skipOutside, and last the count
// against what fits. The later tests rely on the earlier ones having returned.
std::optional<ConversionRefusalReason> CheckPoints(const PointMerge& merge, const std::vector<std::size_t>& chosen,
                                                   const std::vector<ConversionInput>& inputs,
                                                   const std::string& outputName, const ConversionOptions& options)
{
    const std::string& mergeFile = MergeFile(inputs, outputName);
    const ConversionOption allPoints =
        !options.allPoints && HoldsPathPoints(inputs) ? ConversionOption::allPoints : ConversionOption::none;
    // A file of tracks only, or an empty one, would replace a good output with an empty one.
    const bool onlyCounted = merge.unkept + merge.unkeptOutside + merge.unkeptRepeats + merge.unkeptOnPaths > 0;
    // Points that were only counted also make a merge more than empty; they go on to the tests
    // below, which have words for them. An empty binary input passes here and, unless the user
    // made a choice, ends as a file without points.
    if (merge.points.empty() && !onlyCounted && !merge.binaryInput) {
        const std::string holdings = HoldingsText(inputs);
        return Refusal(ConversionRefusal::noPoints, mergeFile,
                       holdings.empty() ? "書き込む地点がありません" : holdings + "のほかに、書き込む地点がありません", allPoints);
    }

    // A point the device cannot hold refuses them all, named with the number of the others,
    // unless a step that chooses by place left it out (the device's range, a distance):
    // leaving it out for the count of what fits (`first`, the nearest, spread) does not make
    // the file right.
    std::vector<std::size_t> outside;
    for (std::size_t k = 0; k < merge.points.size(); ++k) {
        const LeftOutReason why = merge.points[k].leftOut;
        if (why != LeftOutReason::outside && why != LeftOutReason::farther && why != LeftOutReason::notChosen &&
            !FitsPointRecord(merge.points[k].point))
            outside.push_back(k);
    }
    if (!outside.empty()) {
        const ConvertedPoint& first = merge.points[outside.front()];
        std::string text = OutsideRecordText(first.point);
        // With one point kept and three more only counted by the reader, this is 1 - 1 + 3 = 3
        // others besides the one named.
        const std::size_t others = outside.size() - 1 + merge.unkeptOutside;
        if (others > 0) text += "。範囲の外の地点はほかに " + std::to_string(others) + " 個あります";
        return Refusal(ConversionRefusal::outside, inputs[first.input].name, std::move(text), ConversionOption::skipOutside);
    }
    // Nothing within the distance: the points the readers only counted are all farther then.
    const std::size_t farther = merge.unkept + static_cast<std::size_t>(std::ranges::count(
                                                   merge.points, LeftOutReason::farther, &ConvertedPoint::leftOut));
    if (chosen.empty() && options.place && options.withinMetres && farther > 0) {
        return Refusal(ConversionRefusal::noPoints, mergeFile,
                       "指定の場所から " + KilometresText(*options.withinMetres) + " 以内に地点がありません (それより遠い地点 " +
                           std::to_string(farther) + " 個は書き込みません)");
    }
    const std::size_t leftOutside = LeftOutsideCount(merge, options);
    // Counted points in `unkept` or on paths are ones the device can hold, so while there are
    // some, the range is not what emptied the selection.
    if (chosen.empty() && merge.unkept + merge.unkeptOnPaths == 0 && leftOutside > 0) {
        return Refusal(ConversionRefusal::noPoints, mergeFile,
                       "機器の範囲に入る地点がありません (範囲の外の " + std::to_string(leftOutside) + " 地点を除きました)",
                       allPoints);
    }

    // Points the readers only counted are beyond the `first` of a merge without track and route
    // points; otherwise they are among the points to write, as are those a survey counted. The
    // user's choice is what it holds.
    const std::size_t fit = PointsThatFit(options);
    // A choice of the user names its points itself, so the points a survey counted do not enter;
    // only chosen points on paths do.
    std::size_t onPaths = options.choice ? 0 : merge.unkeptOnPaths;
    for (const std::size_t k : chosen) onPaths += merge.points[k].point.path >= 0 ? 1 : 0;
    const bool pathPoints = onPaths > 0;
    if (options.choice) {
        if (chosen.empty()) return Refusal(ConversionRefusal::noPoints, mergeFile, "書き込む地点がありません", ConversionOption::choice);
        // A choice with path points but without spread is not refused here: it falls through to
        // the tooManyOnPaths refusal below, which offers spread.
        if (chosen.size() > fit && (!pathPoints || options.spread)) {
            ConversionRefusalReason reason =
                Refusal(ConversionRefusal::tooMany, outputName,
                        "地点が合わせて " + std::to_string(chosen.size()) + " 個あります。" + RecordLimitText(), ConversionOption::choice);
            reason.points = chosen.size();
            return reason;
        }
    }
    // A merge with no chosen point and 426 points counted on its tracks gives total 426 and
    // onPaths 426; without `first`, fit is 250, so the tooManyOnPaths refusal follows.
    const std::size_t total = chosen.size() + (options.choice ? 0 : merge.unkept + merge.unkeptOnPaths);
    // Passing more than fits is no reason to refuse when the selection has already cut it down: by
    // `first` among waypoints alone, or by the nearest first order of a place.
    if (total <= fit || (!pathPoints && options.first) || options.place) return std::nullopt;
    const ConversionOption first = options.first ? ConversionOption::none : ConversionOption::first;
    if (pathPoints && !options.spread) {
        ConversionRefusalReason reason =
            Refusal(ConversionRefusal::tooManyOnPaths, mergeFile,
                    PathPointsCountText(total, onPaths) +
                        (options.first ? "書き込む " + std::to_string(*options.first) + " 個を超えています" : RecordLimitText()),
                    ConversionOption::spread);
        reason.points = total;
        reason.pathPoints = onPaths;
        reason.first = options.first;
        return reason;
    }
    if (pathPoints) { // spread, and not even one point of each track and route fits
        // A set, because a path can be both surveyed and have points among the chosen, and is to
        // count once. With 245 waypoints and one point on each of 8 tracks the total is 253, and
        // the text sets 245 points and 8 paths against the 250 that fit.
        std::set<std::pair<std::size_t, int>> paths(merge.surveyedPaths.begin(), merge.surveyedPaths.end());
        for (const std::size_t k : chosen)
            if (merge.points[k].point.path >= 0) paths.emplace(merge.points[k].input, merge.points[k].point.path);
        return Refusal(ConversionRefusal::tooMany, outputName,
                       "地点 " + std::to_string(total - onPaths) + " 個とトラックとルート " +
                           std::to_string(paths.size()) + " 本の点を合わせると " + std::to_string(fit) + " 個に入りません",
                       first);
    }
    return Refusal(ConversionRefusal::tooMany, outputName, "地点が合わせて " + std::to_string(total) + " 個あります。" + RecordLimitText(),
                   first);
}

PointImage MakeImage(PointMerge& merge, const std::vector<std::size_t>& chosen,
                     const std::vector<ConversionInput>& inputs, const PointDefaults& defaults, IMessageSink& sink,
                     IClock& clock)
{
    PointList records;
    records.points.reserve(chosen.size());
    // Copies the points in the order of `chosen`, so record i is chosen[i]. The merge keeps its
    // own, which the result still returns.
    for (const std::size_t k : chosen) records.points.push_back(merge.points[k].point);
    CPntWriter writer(sink, clock, defaults);
    WriteResult written = writer.Write(records);
    PointImage image;
    for (const PointNote& note : written.notes) {
        // A note counts points by record, so it goes through `chosen` to reach the merge: with
        // chosen {4, 9}, a note on point 1 belongs to merge.points[9].
        ConvertedPoint& point = merge.points[chosen[note.point]];
        point.notes.push_back(note.text);
        // A summarized note stays with its point but gives no message of its own; the summaries
        // below speak for it, so one matter is not reported once for every point.
        if (!note.summarized) (note.error ? image.errors : image.warnings).push_back({inputs[point.input].name, note.text});
    }
    for (const PointNote& summary : written.summaries)
        image.warnings.push_back({inputs[merge.points[chosen[summary.point]].input].name, summary.text});
    if (written.errors.empty()) image.bytes = std::move(written.bytes);
    return image;
}

namespace {

// The phases after the read.
PointDataConversion ConvertMerge(PointMerge merge, const std::vector<ConversionInput>& inputs, const std::string& outputName,
                                 const ConversionOptions& options, IMessageSink& sink, IClock& clock)
{
    MeasurePoints(merge, inputs, options);
    ShiftPoints(merge, inputs, options.datum);
    std::vector<ConversionMessage> namingWarnings = NamePoints(merge, inputs);
    // SelectPoints also writes each point's reason for being left out into the merge, which the
    // check, the summary and the outside count read. They must come after it.
    std::vector<std::size_t> chosen = SelectPoints(merge, options);
    const std::optional<ConversionRefusalReason> refusal = CheckPoints(merge, chosen, inputs, outputName, options);

    PointDataConversion result;
    result.selection = SummaryOf(merge, chosen, inputs, outputName, options, refusal.has_value());
    // The result is moved out, not copied: a copy of the 64 KB image and of every point costs a
    // short run as much as its conversion.
    const auto finish = [&]() -> PointDataConversion {
        // Empties the merge, so it may be called only as the last step of a path, after every text
        // that reads the points has been made.
        result.points = std::move(merge.points);
        return std::move(result);
    };
    result.outsideCount = LeftOutsideCount(merge, options);
    if (refusal) {
        result.refusal = *refusal;
        return finish();
    }
    PointImage image = MakeImage(merge, chosen, inputs, options.defaults, sink, clock);
    // Taken before the naming warnings are moved away, and before the warning about points left
    // outside is added. That warning alone therefore does not make `strict` refuse.
    const bool writerWarnings = !image.warnings.empty() || !namingWarnings.empty();
    result.warnings = std::move(namingWarnings);
    result.warnings.insert(result.warnings.end(), image.warnings.begin(), image.warnings.end());
    if (result.outsideCount > 0) result.warnings.push_back({MergeFile(inputs, outputName), LeftOutsideText(merge, result.outsideCount)});
    if (!image.errors.empty()) {
        // Copies the first error before the next line moves the list out. Errors come before
        // `strict`, so a point that cannot be written is reported as such even when there are
        // warnings as well.
        result.refusal = Refusal(ConversionRefusal::pointErrors, image.errors.front().file, image.errors.front().text);
        result.errors = std::move(image.errors);
        return finish();
    }
    int readingWarnings = 0;
    for (const ConversionInput& input : inputs) readingWarnings += input.readingWarnings;
    if (options.strict && (readingWarnings > 0 || writerWarnings)) {
        result.refusal = Refusal(ConversionRefusal::strictWarnings, outputName, "警告があるので書き込みません");
        return finish();
    }
    // Set only here, past every refusal, which keeps `written` and `bytes` empty whenever there is
    // a reason not to write.
    result.written = std::move(chosen);
    result.bytes = std::move(image.bytes);
    return finish();
}

} // namespace

PointDataConversion ConvertToPointData(std::vector<ConversionInput>& inputs, const std::string& outputName,
                                       const ConversionOptions& options, IMessageSink& sink, IClock& clock)
{
    PointMerge merge = GatherPoints(inputs);
    // The lists have lost their points by now, but `inputs` is still needed for names, datums,
    // paths and reading warnings.
    return ConvertMerge(std::move(merge), inputs, outputName, options, sink, clock);
}

PointDataConversion ConvertToPointData(const std::vector<ConversionInput>& inputs, const std::string& outputName,
                                       const ConversionOptions& options, IMessageSink& sink, IClock& clock)
{
    return ConvertMerge(GatherPoints(inputs), inputs, outputName, options, sink, clock);
}

// Runs the same phases in the same order as ConvertMerge, naming included, since repeats are told
// by name; otherwise its answer could differ from the conversion's. The warnings and the chosen
// indexes are dropped: the reasons left in the merge are the result, with entry i for point i of
// the merge.
std::vector<SelectedPoint> SelectionOf(const std::vector<ConversionInput>& inputs, const ConversionOptions& options)
{
    PointMerge merge = GatherPoints(inputs);
    MeasurePoints(merge, inputs, options);
    ShiftPoints(merge, inputs, options.datum);
    NamePoints(merge, inputs);
    SelectPoints(merge, options);
    std::vector<SelectedPoint> selected;
    selected.reserve(merge.points.size());
    for (const ConvertedPoint& c : merge.points) selected.push_back({c.leftOut, c.distance});
    return selected;
}

} // namespace tavrik

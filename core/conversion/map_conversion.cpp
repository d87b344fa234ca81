#include "core/conversion/map_conversion.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "core/geo/coordinate_degrees.h"
#include "core/geo/datum_shift.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/text/quoted_name.h"
#include "platform/path_split.h"

namespace tavrik {

namespace {

// Names of the points left out in the summary of --skip-outside.
constexpr std::size_t kNamedLeftOut = 3;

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
        if (input.list.skippedLines > 0) lineCountsKnown = false;
        lines += input.list.skippedLines;
        areas += input.list.skippedAreas;
    }
    std::vector<std::string> parts;
    const auto add = [&](int count, const char* what, const char* unit, std::optional<int> points) {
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

// The name of a track or route point without its own: its track's or route's, else the
// file's, and its number there ("恐羅漢山 12").
void NamePathPoint(Point& point, const PointList& list, const std::string& inputName)
{
    if (point.path < 0 || !point.name.empty()) return;
    std::string base;
    if (static_cast<std::size_t>(point.path) < list.paths.size()) base = list.paths[static_cast<std::size_t>(point.path)].name;
    if (base.empty()) base = SplitPath(inputName, kPlatformCodePage).baseName;
    point.name = base + " " + std::to_string(point.pathNumber);
}

// Distance between two points in degrees of a great circle, near enough for spacing points
// along a walk (an equirectangular projection at their mean latitude).
double DistanceBetween(const Point& a, const Point& b)
{
    const double latA = a.latitude / kFineCountsPerDegree, latB = b.latitude / kFineCountsPerDegree;
    const double dLon = (b.longitude - a.longitude) / kFineCountsPerDegree;
    const double meanLat = (latA + latB) / 2.0 * 3.14159265358979323846 / 180.0;
    const double x = dLon * std::cos(meanLat);
    const double y = latB - latA;
    return std::sqrt(x * x + y * y);
}

// Of a path's points (indexes into `points`, in order), the `keep` that lie nearest to even
// steps of distance along it, the first and the last always among them.
std::vector<std::size_t> SpreadAlong(const std::vector<ConvertedPoint>& points, const std::vector<std::size_t>& path,
                                     std::size_t keep)
{
    const std::size_t n = path.size();
    if (keep >= n) return path;
    if (keep == 0) return {};
    if (keep == 1) return {path.front()};
    std::vector<double> along(n, 0.0);
    for (std::size_t k = 1; k < n; ++k)
        along[k] = along[k - 1] + DistanceBetween(points[path[k - 1]].point, points[path[k]].point);
    const double length = along.back();
    std::vector<std::size_t> kept;
    std::size_t next = 0; // the first index still free
    for (std::size_t j = 0; j < keep; ++j) {
        // Leave room for the points still to come; the last step takes the path's end.
        const std::size_t last = n - (keep - j);
        std::size_t best = next;
        if (j == keep - 1) {
            best = n - 1;
        } else if (j > 0) {
            const double target = length * static_cast<double>(j) / static_cast<double>(keep - 1);
            for (std::size_t k = next; k <= last; ++k) {
                if (std::abs(along[k] - target) < std::abs(along[best] - target)) best = k;
                if (along[k] > target) break;
            }
        }
        kept.push_back(path[best]);
        next = best + 1;
    }
    return kept;
}

// How many of each path's points to keep of `budget`: in proportion to their counts, at least
// the first and last of each where the budget allows, never more than a path has.
std::vector<std::size_t> ShareOut(const std::vector<std::size_t>& sizes, std::size_t budget)
{
    std::size_t total = 0;
    for (const std::size_t size : sizes) total += size;
    std::vector<std::size_t> shares(sizes.size(), 0);
    std::size_t given = 0;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        const std::size_t fair = total == 0 ? 0 : sizes[g] * budget / total;
        shares[g] = std::min(sizes[g], std::max<std::size_t>(fair, std::min<std::size_t>(2, sizes[g])));
        given += shares[g];
    }
    while (given > budget) { // the minimums overran: take from the largest share
        const auto largest = std::max_element(shares.begin(), shares.end());
        if (*largest == 0) break;
        --*largest;
        --given;
    }
    while (given < budget) { // what the rounding left: to the path furthest behind its due
        std::size_t best = sizes.size();
        double behind = -1.0;
        for (std::size_t g = 0; g < sizes.size(); ++g) {
            if (shares[g] >= sizes[g]) continue;
            const double due = static_cast<double>(sizes[g]) * static_cast<double>(budget) / static_cast<double>(total);
            if (due - static_cast<double>(shares[g]) > behind) behind = due - static_cast<double>(shares[g]), best = g;
        }
        if (best == sizes.size()) break;
        ++shares[best];
        ++given;
    }
    return shares;
}

const std::string& MergeFile(const std::vector<ConversionInput>& inputs, const std::string& outputName)
{
    return inputs.size() == 1 ? inputs.front().name : outputName;
}

// How many points a point data file of the options takes: `first`, or all 250 records.
std::size_t PointsThatFit(const ConversionOptions& options)
{
    return static_cast<std::size_t>(options.first.value_or(kPntRecordCount));
}

} // namespace

PointKeeping KeepingFor(const ConversionOptions& options)
{
    PointKeeping keeping;
    keeping.device = options.datum;
    if (options.allPoints || options.spread) return keeping;
    keeping.limit = PointsThatFit(options);
    keeping.outsideLimit = options.skipOutside ? kNamedLeftOut : 1;
    return keeping;
}

PointDataConversion ConvertToPointData(std::vector<ConversionInput>& inputs, const std::string& outputName,
                                       const ConversionOptions& options, IMessageSink& sink, IClock& clock)
{
    PointDataConversion result;
    const auto refuse = [&](ConversionRefusal why, std::string file, std::string text) {
        result.refusal = why;
        result.errors.push_back({std::move(file), std::move(text)});
        result.bytes.clear();
        return result;
    };

    bool binaryInput = false;
    std::size_t unkept = 0;        // counted by the readers, not kept: the device holds them
    std::size_t unkeptOutside = 0; // the same, outside the device's range
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        ConversionInput& input = inputs[i];
        unkept += input.list.unkeptPoints;
        unkeptOutside += input.list.unkeptOutside;
        ShiftToDatum(input.list, options.datum);
        binaryInput = binaryInput || IsBinarySource(input.list.source);
        if (result.points.empty()) result.points.reserve(input.list.points.size());
        for (Point& p : input.list.points) {
            NamePathPoint(p, input.list, input.name);
            result.points.push_back({std::move(p), i, true, {}});
        }
        input.list.points.clear();
    }
    // A file of tracks only, or an empty one, would replace a good output with an empty one.
    if (result.points.empty() && !binaryInput) {
        const std::string holdings = HoldingsText(inputs);
        return refuse(ConversionRefusal::noPoints, MergeFile(inputs, outputName),
                      holdings.empty() ? "書き込む地点がありません" : holdings + "のほかに、書き込む地点がありません");
    }

    // The points the device cannot hold: left out by request, else the first refuses them all.
    std::vector<std::size_t> outside;
    for (std::size_t k = 0; k < result.points.size(); ++k)
        if (!FitsPointRecord(result.points[k].point)) outside.push_back(k);
    if (!outside.empty() && !options.skipOutside) {
        const ConvertedPoint& first = result.points[outside.front()];
        std::string text = OutsideRecordText(first.point);
        const std::size_t others = outside.size() - 1 + unkeptOutside;
        if (others > 0) text += "。範囲の外の地点はほかに " + std::to_string(others) + " 個あります";
        return refuse(ConversionRefusal::outside, inputs[first.input].name, std::move(text));
    }
    for (const std::size_t k : outside) {
        result.points[k].written = false;
        result.points[k].notes.push_back("機器の範囲の外なので書き込みません");
    }
    result.outsideCount = outside.size() + unkeptOutside;

    std::vector<std::size_t> kept;
    bool pathPoints = false;
    for (std::size_t k = 0; k < result.points.size(); ++k) {
        if (!result.points[k].written) continue;
        kept.push_back(k);
        pathPoints = pathPoints || result.points[k].point.path >= 0;
    }
    if (kept.empty() && unkept == 0 && !outside.empty()) {
        return refuse(ConversionRefusal::noPoints, MergeFile(inputs, outputName),
                      "機器の範囲に入る地点がありません (範囲の外の " + std::to_string(outside.size() + unkeptOutside) + " 地点を除きました)");
    }

    // Counted points come only from a reader that kept at least what fits, or from refused lists.
    const std::size_t fit = PointsThatFit(options);
    if (kept.size() + unkept > fit) {
        std::string count = "地点が合わせて " + std::to_string(kept.size() + unkept) + " 個";
        if (pathPoints && !options.spread) {
            std::size_t onPaths = 0;
            for (const std::size_t k : kept) onPaths += result.points[k].point.path >= 0 ? 1 : 0;
            return refuse(ConversionRefusal::tooManyOnPaths, MergeFile(inputs, outputName),
                          count + " (うちトラックとルートの点 " + std::to_string(onPaths) + " 個) あります。" +
                              (options.first ? "--first " + std::to_string(*options.first) + " の個数を超えています"
                                             : RecordLimitText()));
        }
        if (!pathPoints && !options.first) return refuse(ConversionRefusal::tooMany, outputName, count + "あります。" + RecordLimitText());
    }
    if (kept.size() > fit) {
        std::vector<std::size_t> chosen;
        if (pathPoints) {
            // The waypoints stay; the tracks and routes share what is left of the records.
            std::vector<std::size_t> waypoints;
            std::vector<std::vector<std::size_t>> paths;
            std::map<std::pair<std::size_t, int>, std::size_t> pathOf;
            for (const std::size_t k : kept) {
                const ConvertedPoint& c = result.points[k];
                if (c.point.path < 0) {
                    waypoints.push_back(k);
                    continue;
                }
                const auto [it, added] = pathOf.try_emplace({c.input, c.point.path}, paths.size());
                if (added) paths.emplace_back();
                paths[it->second].push_back(k);
            }
            if (waypoints.size() + paths.size() > fit) {
                return refuse(ConversionRefusal::tooMany, outputName,
                              "地点 " + std::to_string(waypoints.size()) + " 個とトラックとルート " + std::to_string(paths.size()) +
                                  " 本の点を合わせると " + std::to_string(fit) + " 個に入りません");
            }
            std::vector<std::size_t> sizes;
            for (const auto& path : paths) sizes.push_back(path.size());
            const std::vector<std::size_t> shares = ShareOut(sizes, fit - waypoints.size());
            chosen = waypoints;
            for (std::size_t g = 0; g < paths.size(); ++g) {
                const std::vector<std::size_t> spread = SpreadAlong(result.points, paths[g], shares[g]);
                chosen.insert(chosen.end(), spread.begin(), spread.end());
            }
            std::ranges::sort(chosen);
        } else {
            chosen.assign(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(std::min(fit, kept.size())));
        }
        const char* why = pathPoints ? "--spread で間引いたので書き込みません" : "--first の個数を超えるので書き込みません";
        std::size_t c = 0;
        for (const std::size_t k : kept) {
            if (c < chosen.size() && chosen[c] == k) {
                ++c;
                continue;
            }
            result.points[k].written = false;
            result.points[k].notes.push_back(why);
        }
        kept = std::move(chosen);
    }

    PointList merged;
    merged.datum = options.datum;
    merged.points.reserve(kept.size());
    for (const std::size_t k : kept) merged.points.push_back(result.points[k].point);
    CPntWriter writer(sink, clock, options.defaults);
    const WriteResult written = writer.Write(merged);
    bool writerWarnings = false;
    for (const PointNote& note : written.notes) {
        ConvertedPoint& point = result.points[kept[note.point]];
        point.notes.push_back(note.text);
        ConversionMessage message{inputs[point.input].name, note.text};
        if (note.error) {
            result.errors.push_back(std::move(message));
        } else {
            writerWarnings = true;
            result.warnings.push_back(std::move(message));
        }
    }
    if (!outside.empty()) {
        std::string names;
        for (std::size_t n = 0; n < outside.size() && n < kNamedLeftOut; ++n)
            names += (n == 0 ? "" : "、") + QuotedName(result.points[outside[n]].point.name);
        if (result.outsideCount > kNamedLeftOut) names += " ほか";
        result.warnings.push_back({MergeFile(inputs, outputName), "機器の範囲 (緯度 0〜90 度、経度 0〜180 度) の外の " +
                                                                      std::to_string(result.outsideCount) + " 地点を除きました: " + names});
    }
    if (!written.errors.empty()) {
        result.refusal = ConversionRefusal::pointErrors;
        return result;
    }
    int readingWarnings = 0;
    for (const ConversionInput& input : inputs) readingWarnings += input.readingWarnings;
    if (options.strict && (readingWarnings > 0 || writerWarnings))
        return refuse(ConversionRefusal::strictWarnings, outputName, "--strict のため、警告があるので書き込みません");
    result.writtenCount = kept.size();
    result.bytes = written.bytes;
    return result;
}

} // namespace tavrik

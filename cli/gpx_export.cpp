#include "cli/gpx_export.h"

#include <cmath>
#include <string>

#include "core/geo/coordinate_degrees.h"
#include "core/geo/tokyo_datum.h"
#include "core/file_errors.h"
#include "platform/file.h"

namespace tavrik::cli {

namespace {

constexpr double kLatitudeLimit = 90.0;
constexpr double kLongitudeLimit = 180.0;

LatLon Wgs84Position(const ExportPoint& point, GeodeticDatum datum)
{
    const LatLon stored{point.coord2Degrees, point.coord1Degrees};
    return datum == GeodeticDatum::tokyo ? TokyoToWgs84(stored) : stored;
}

// "レコード 3 を書き出しません: 緯度 (座標 2) 139.7000000 度が ±90 度の範囲外です". The position
// is the one given to the writer; the datum shift returns positions off the globe unchanged,
// so these are the stored values.
std::string LeftOutMessage(int record, const LatLon& position)
{
    std::string reasons;
    // The negated comparisons also catch NaN.
    if (!(std::fabs(position.lat) <= kLatitudeLimit))
        reasons += "緯度 (座標 2) " + DegreesText(position.lat) + " 度が ±90 度の範囲外";
    if (!(std::fabs(position.lon) <= kLongitudeLimit))
        reasons += (reasons.empty() ? "" : "、") + std::string("経度 (座標 1) ") + DegreesText(position.lon) +
                   " 度が ±180 度の範囲外";
    if (reasons.empty()) reasons = "座標が範囲外";
    return "レコード " + std::to_string(record) + " を書き出しません: " + reasons + "です";
}

// False when the file could not be written (the message has been shown).
bool WriteGpxFile(const std::string& path, const std::string& text, IMessageSink& sink)
{
    try {
        CSafeFileWriter file;
        if (const FileCause cause = file.Open(path); cause != FileCause::none) {
            ShowFileError(sink, cause);
            return false;
        }
        file.Write(text.data(), text.size());
        file.Commit();
        return true;
    } catch (const CFileException& e) {
        ShowAppMessage(sink, e.Describe());
        return false;
    }
}

} // namespace

int ExportGpx(std::vector<ExportPoint> points, const std::string& inputPath, const ListingOutput& output,
              CommandContext& context)
{
    std::vector<GpxWaypoint> waypoints;
    waypoints.reserve(points.size());
    for (ExportPoint& point : points) {
        const LatLon position = Wgs84Position(point, output.datum);
        point.waypoint.lat = position.lat;
        point.waypoint.lon = position.lon;
        waypoints.push_back(std::move(point.waypoint));
    }
    const GpxDocument document = BuildGpxDocument(waypoints);
    for (const std::size_t k : document.skipped) {
        const LatLon position{waypoints[k].lat, waypoints[k].lon};
        context.err << context.applicationName << ": " << LeftOutMessage(points[k].record, position) << '\n';
    }
    const int status = document.skipped.empty() ? kExitSuccess : kExitFailure;

    if (output.outputPath.empty()) {
        context.out << document.text;
        return status;
    }
    const auto outputFile = IdentityOfPath(output.outputPath);
    if (outputFile && outputFile == IdentityOfPath(inputPath)) {
        ShowOutputIsInputError(context.sink, output.outputPath);
        return kExitFailure;
    }
    if (!WriteGpxFile(output.outputPath, document.text, context.sink)) {
        // The core's message names the cause; this line names the file it belongs to.
        context.err << context.applicationName << ": " << output.outputPath << " に書き出せませんでした\n";
        return kExitFailure;
    }
    context.out << output.outputPath << " に " << waypoints.size() - document.skipped.size()
                << " 地点を書き出しました\n";
    return status;
}

} // namespace tavrik::cli

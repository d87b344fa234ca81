#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "core/geo/coordinate_degrees.h"
#include "cli/gpx_export.h"
#include "cli/listing_output.h"
#include "core/text/text_escape.h"
#include "core/dms_text.h"
#include "core/mem_point_file.h"
#include "core/text/code_page_932.h"
#include "platform/file_cause.h"

namespace tavrik::cli {

namespace {

struct ListedPoint {
    int index;
    std::string nameBytes; // code page 932, as the file holds it
    std::string name;      // UTF-8
    std::string coord1Text;
    std::string coord2Text;
    double coord1Degrees;
    double coord2Degrees;
};

std::vector<ListedPoint> PointsInUse(const CMemPointFile& reader)
{
    std::vector<ListedPoint> points;
    for (int i = 0; i < reader.GetCount(); ++i) {
        const std::uint8_t* record = reader.Image().data() + kMemHeadSize + i * kMemRecordSize;
        const std::string nameBytes = reader.GetNameText(i);
        points.push_back({i, nameBytes, Cp932ToUtf8(nameBytes), reader.GetCoord1Text(i), reader.GetCoord2Text(i),
                          PackedSecondsToDegrees(DecodeMemCoordinate(record + kMemCoord1Offset)),
                          PackedSecondsToDegrees(DecodeMemCoordinate(record + kMemCoord2Offset))});
    }
    return points;
}

// "  0  139.00.30.500   41.57.52.004  139.0084722   41.9644456  name": the fixed-width fields
// first, the name last.
void PrintText(const std::vector<ListedPoint>& points, std::ostream& out)
{
    for (const ListedPoint& p : points) {
        char fields[128];
        std::snprintf(fields, sizeof fields, "%3d  %s  %s  %11s  %11s  ", p.index, p.coord1Text.c_str(),
                      p.coord2Text.c_str(), DegreesText(p.coord1Degrees).c_str(), DegreesText(p.coord2Degrees).c_str());
        out << fields << VisibleText(p.name) << '\n';
    }
}

std::string CoordinateJson(const std::string& dmsText, double degrees)
{
    return "{\"dms\": " + JsonString(dmsText) + ", \"degrees\": " + DegreesText(degrees) + "}";
}

void PrintJson(const std::string& path, const std::vector<ListedPoint>& points, std::ostream& out)
{
    out << "{\n  \"file\": " << JsonString(path) << ",\n  \"count\": " << points.size() << ",\n  \"points\": [";
    for (std::size_t k = 0; k < points.size(); ++k) {
        const ListedPoint& p = points[k];
        out << (k == 0 ? "\n" : ",\n") << "    {\"index\": " << p.index << ", \"name\": " << JsonString(p.name)
            << ", \"nameBytes\": " << JsonString(HexBytes(p.nameBytes))
            << ", \"coord1\": " << CoordinateJson(p.coord1Text, p.coord1Degrees)
            << ", \"coord2\": " << CoordinateJson(p.coord2Text, p.coord2Degrees) << "}";
    }
    out << (points.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

// The points as GPX waypoints: each with its name, placed by its two coordinates.
int ExportPoints(const std::string& path, const std::vector<ListedPoint>& points, const ListingOutput& output,
                 CommandContext& context)
{
    std::vector<ExportPoint> exported;
    for (const ListedPoint& p : points) {
        ExportPoint point{p.index, p.coord1Degrees, p.coord2Degrees, {}};
        point.waypoint.name = p.name;
        exported.push_back(std::move(point));
    }
    return ExportGpx(std::move(exported), path, output, context);
}

} // namespace

int RunListCommand(const std::vector<std::string>& arguments, CommandContext& context)
{
    ListingOutput output;
    std::string path;
    if (const auto ended = ReadListingCommand(arguments, context, "一覧を表示するメモリーポイントファイルを 1 つ指定してください",
                                              output, path))
        return *ended;

    CMemPointFile reader(context.sink);
    try {
        if (reader.Load(path) != 0) return kExitFailure;
    } catch (const CFileException& e) {
        ShowAppMessage(context.sink, e.Describe());
        return kExitFailure;
    }
    const std::vector<ListedPoint> points = PointsInUse(reader);
    switch (output.form) {
    case OutputForm::gpx: return ExportPoints(path, points, output, context);
    case OutputForm::json: PrintJson(path, points, context.out); break;
    case OutputForm::text: PrintText(points, context.out); break;
    }
    return kExitSuccess;
}

} // namespace tavrik::cli

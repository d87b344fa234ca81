/*
 * Copies the report of CheckPointData into a PointList: its records, then its problems and
 * warnings. ReadPointDataPoints returns whatever the report holds, while CPntReader::Read takes
 * the same list and refuses the file with the first problem; warnings alone do not refuse it.
 */
#include "core/formats/pnt/pnt_reader.h"

#include "core/formats/pnt/point_data_check.h"

namespace tavrik {

PointList ReadPointDataPoints(std::span<const std::uint8_t> file)
{
    PointList list;
    list.source = PointFormat::pnt;
    list.fileSize = file.size();
    const PointDataReport report = CheckPointData(file);
    for (const PointRecordContent& r : report.records) {
        Point p;
        p.record = r.index;
        p.origin = "レコード " + std::to_string(r.index);
        // The first coordinate is the longitude and the second the latitude, as CPntWriter writes
        // them.
        p.longitude = r.coord1;
        p.latitude = r.coord2;
        p.name = r.name;
        p.jisName = r.nameBytes;
        p.icon = r.icon;
        p.voiceCode = r.voiceCode;
        p.time = PointTime{r.year, r.month, r.day, r.hour, r.minute, r.second};
        p.checksum = r.checksum;
        list.points.push_back(std::move(p));
    }
    for (const PointDataProblem& problem : report.problems)
        list.problems.push_back({problem.record, problem.field, problem.offset, problem.message});
    for (const PointDataProblem& warning : report.warnings)
        list.warnings.push_back({warning.record, warning.field, warning.offset, warning.message});
    return list;
}

std::optional<ReadFailure> CPntReader::Read(std::string_view bytes, PointList& list)
{
    list = ReadPointDataPoints(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // On a refusal the list stays filled with the records and all problems.
    if (!list.problems.empty()) return list.problems.front().message;
    return std::nullopt;
}

} // namespace tavrik

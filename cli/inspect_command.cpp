#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "core/geo/coordinate_degrees.h"
#include "cli/gpx_export.h"
#include "cli/listing_output.h"
#include "core/point_data_check.h"
#include "core/text/text_escape.h"
#include "core/voice_text.h"
#include "core/file_errors.h"
#include "core/point_data_file.h"
#include "platform/file.h"

namespace tavrik::cli {

namespace {

std::string DateText(const PointRecordContent& r)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", r.year, r.month, r.day);
    return text;
}

std::string TimeText(const PointRecordContent& r)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", r.hour, r.minute, r.second);
    return text;
}

// Reads the whole file when it has the size of a point data file; false when it could not be
// opened or is not a regular file (the message has been shown). Read errors raise CFileException.
bool ReadPointDataFile(const std::string& path, IMessageSink& sink, std::vector<std::uint8_t>& bytes,
                       std::uint64_t& length)
{
    CFile file;
    if (const FileCause cause = file.OpenForReading(path); cause != FileCause::none) {
        ShowFileError(sink, cause);
        return false;
    }
    if (!file.IsRegular()) {
        file.Close();
        ShowAppMessage(sink, path + "\n    は認識できないファイルです");
        return false;
    }
    length = file.GetLength();
    // A file of another size is only reported; its content is never needed.
    bytes.resize(length == kPntFileSize ? kPntFileSize : 0);
    if (!bytes.empty()) file.Read(bytes.data(), bytes.size());
    file.Close();
    return true;
}

// "  0  139.0084722   41.9644456  2006-02-10 12:34:56  アイコン   5  ファンファーレ  name"
void PrintText(const std::string& path, std::uint64_t length, const PointDataReport& report, std::ostream& out)
{
    out << path << ": " << length << " バイト、使用中のレコード " << report.records.size() << '\n';
    for (const PointRecordContent& r : report.records) {
        char fields[160];
        std::snprintf(fields, sizeof fields, "%3d  %11s  %11s  %s %s  アイコン %3d  ", r.index,
                      DegreesText(FineCountToDegrees(r.coord1)).c_str(), DegreesText(FineCountToDegrees(r.coord2)).c_str(),
                      DateText(r).c_str(), TimeText(r).c_str(), r.icon);
        out << fields << VoiceText(r.voiceCode) << "  " << VisibleText(r.name) << '\n';
    }
    if (report.problems.empty()) {
        out << "問題はありません\n";
        return;
    }
    out << "問題が " << report.problems.size() << " 件あります:\n";
    for (const PointDataProblem& problem : report.problems) out << "  " << problem.message << '\n';
}

void PrintJson(const std::string& path, std::uint64_t length, const PointDataReport& report, std::ostream& out)
{
    out << "{\n  \"file\": " << JsonString(path) << ",\n  \"size\": " << length
        << ",\n  \"valid\": " << (report.problems.empty() ? "true" : "false") << ",\n  \"records\": [";
    for (std::size_t k = 0; k < report.records.size(); ++k) {
        const PointRecordContent& r = report.records[k];
        out << (k == 0 ? "\n" : ",\n") << "    {\"index\": " << r.index << ", \"name\": " << JsonString(r.name)
            << ", \"nameBytes\": " << JsonString(HexBytes(r.nameBytes))
            << ", \"coord1\": {\"fine\": " << r.coord1 << ", \"degrees\": " << DegreesText(FineCountToDegrees(r.coord1))
            << "}, \"coord2\": {\"fine\": " << r.coord2 << ", \"degrees\": " << DegreesText(FineCountToDegrees(r.coord2))
            << "}, \"icon\": " << r.icon << ", \"voice\": {\"code\": " << r.voiceCode
            << ", \"text\": " << JsonString(VoiceText(r.voiceCode)) << "}, \"date\": " << JsonString(DateText(r))
            << ", \"time\": " << JsonString(TimeText(r)) << ", \"checksum\": " << r.checksum << "}";
    }
    out << (report.records.empty() ? "],\n" : "\n  ],\n") << "  \"problems\": [";
    for (std::size_t k = 0; k < report.problems.size(); ++k) {
        const PointDataProblem& p = report.problems[k];
        out << (k == 0 ? "\n" : ",\n") << "    {\"record\": " << (p.record < 0 ? std::string("null") : std::to_string(p.record))
            << ", \"field\": " << JsonString(p.field) << ", \"offset\": " << p.offset
            << ", \"message\": " << JsonString(p.message) << "}";
    }
    out << (report.problems.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

// The records in use as GPX waypoints, with the record's date and time, the icon as <sym>
// ("icon 12") and the voice's list text as <desc>. The check's problems go to the error
// stream, one line each, since the document has no place for them; a file of the wrong size
// has no records to write, and nothing is written.
int ExportRecords(const std::string& path, std::uint64_t length, const PointDataReport& report,
                  const ListingOutput& output, CommandContext& context)
{
    for (const PointDataProblem& problem : report.problems)
        context.err << context.applicationName << ": " << path << ": " << problem.message << '\n';
    if (length != kPntFileSize) return kExitFailure;

    std::vector<ExportPoint> exported;
    for (const PointRecordContent& r : report.records) {
        ExportPoint point{r.index, FineCountToDegrees(r.coord1), FineCountToDegrees(r.coord2), {}};
        point.waypoint.name = r.name;
        point.waypoint.time = GpxTime{r.year, r.month, r.day, r.hour, r.minute, r.second};
        point.waypoint.desc = VoiceText(r.voiceCode);
        point.waypoint.sym = "icon " + std::to_string(r.icon);
        exported.push_back(std::move(point));
    }
    const int status = ExportGpx(std::move(exported), path, output, context);
    return report.problems.empty() ? status : kExitFailure;
}

} // namespace

int RunInspectCommand(const std::vector<std::string>& arguments, CommandContext& context)
{
    ListingOutput output;
    std::string path;
    if (const auto ended = ReadListingCommand(arguments, context, "検査するポイントデータファイルを 1 つ指定してください",
                                              output, path))
        return *ended;

    std::vector<std::uint8_t> bytes;
    std::uint64_t length = 0;
    try {
        if (!ReadPointDataFile(path, context.sink, bytes, length)) return kExitFailure;
    } catch (const CFileException& e) {
        ShowAppMessage(context.sink, e.Describe());
        return kExitFailure;
    }
    PointDataReport report;
    if (length == kPntFileSize) {
        report = CheckPointData(bytes);
    } else {
        report.problems.push_back(SizeProblem(length));
    }
    switch (output.form) {
    case OutputForm::gpx: return ExportRecords(path, length, report, output, context);
    case OutputForm::json: PrintJson(path, length, report, context.out); break;
    case OutputForm::text: PrintText(path, length, report, context.out); break;
    }
    return report.problems.empty() ? kExitSuccess : kExitFailure;
}

} // namespace tavrik::cli

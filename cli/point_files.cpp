#include "cli/point_files.h"

#include <memory>

#include "cli/file_messages.h"
#include "cli/reading_warnings.h"
#include "core/files/file_errors.h"
#include "core/formats/format_table.h"
#include "core/formats/mem/mem_points.h"
#include "core/formats/mem/mem_point_file.h"
#include "core/text/text_escape.h"
#include "platform/file.h"
#include "platform/path_split.h"
#include "platform/xml/xml_parser.h"
#include "platform/zip/kmz_archive.h"

namespace tavrik::cli {

namespace {

// Far above any point file (a point data file is 64048 bytes, 250 points of GPX some 60 KB),
// low enough that a wrong file given by mistake does not exhaust memory.
constexpr std::uint64_t kMaxInputSize = 64ull * 1024 * 1024;

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, CommandContext& context)
{
    CFile file;
    if (const FileCause cause = file.OpenForReading(path); cause != FileCause::none) {
        ReportAboutFile(context, path, FileErrorMessage(cause));
        return std::nullopt;
    }
    if (!file.IsRegular()) {
        ReportAboutFile(context, path, UnrecognisedFileText());
        return std::nullopt;
    }
    const std::uint64_t length = file.GetLength();
    if (length > kMaxInputSize) {
        ReportAboutFile(context, path, "ファイルが大きすぎます (" + std::to_string(length) + " バイト)");
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    // One consistent image, as of every input: a file another program is rewriting is refused.
    if (!bytes.empty() && !file.ReadSteady(bytes.data(), bytes.size())) {
        CFileNamingSink sink(context.sink);
        sink.SetFile(path);
        ShowInputKeptChangingError(sink, path);
        return std::nullopt;
    }
    file.Close();
    return bytes;
}

std::optional<PointList> ReadPointsFile(const std::string& path, ReadSettings& settings, CommandContext& context)
{
    const FormatMatch format = FormatOfPath(path);
    // Any other name goes to the memory point file's reader, which accepts what it always has.
    if (!format.row || format.row->format == PointFormat::mem) {
        CFileNamingSink sink(context.sink);
        sink.SetFile(path);
        CMemPointFile reader(sink);
        if (reader.Load(path) != 0) return std::nullopt; // the message names the file
        settings.warnings += WarnAboutMemPoints(reader, path, "変換しません", context);
        return ReadMemPoints(reader);
    }
    std::optional<std::string> bytes = ReadWholeFile(path, context);
    if (!bytes) return std::nullopt;
    if (format.zipped) {
        // A KMZ is its KML document zipped: read the document inside as a KML file.
        KmzContent content = ExtractKmlFromKmz(*bytes, kMaxInputSize);
        if (!content.kml) {
            ReportAboutFile(context, path, content.problem);
            return std::nullopt;
        }
        bytes = std::move(content.kml);
    }

    CXmlParser parser;
    FormatSettings formatSettings{settings.zone, &parser, settings.allPoints, settings.reading};
    formatSettings.reading.fileName = SplitPath(path, kPlatformCodePage).baseName;
    const std::unique_ptr<IPointReader> reader = format.row->reader(formatSettings);
    PointList list;
    if (const auto problem = reader->Read(*bytes, list)) {
        ReportAboutFile(context, path, *problem);
        return std::nullopt;
    }
    for (const PointFileProblem& warning : list.warnings) ReportAboutFile(context, path, warning.message);
    settings.warnings += static_cast<int>(list.warnings.size());
    return list;
}

bool WriteOutput(const std::string& path, std::string_view bytes, const std::optional<FileIdentity>& input,
                 CommandContext& context)
{
    if (path.empty()) {
        context.out << bytes;
        return !OutputFailed(context);
    }
    try {
        CFileNamingSink sink(context.sink);
        sink.SetFile(path);
        CSafeFileWriter file;
        if (const FileCause cause = file.Open(path, CSafeFileWriter::Target::regularFileOrPipe); cause != FileCause::none) {
            ShowFileError(sink, cause);
            return false;
        }
        if (input && file.TargetIdentity() == input) {
            ShowOutputIsInputError(sink, path);
            return false;
        }
        file.Write(bytes.data(), bytes.size());
        file.Commit();
        return true;
    } catch (const CFileException& e) {
        ReportFileException(context, e);
        return false;
    }
}

std::optional<std::string> ReadTimeZoneOption(const std::optional<std::string>& value, ZoneChoice& choice)
{
    if (!value) return std::nullopt;
    choice.fixedOffset = ParseZoneOffset(*value);
    if (!choice.fixedOffset) return "--time-zone は +09:00 や -05:00 のように ±時:分 で指定してください: " + *value;
    return std::nullopt;
}

} // namespace tavrik::cli

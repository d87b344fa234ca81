#include "cli/point_files.h"

#include <memory>

#include "cli/file_messages.h"
#include "cli/reading_warnings.h"
#include "cli/standard_input.h"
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

std::string InputTooLargeText(std::uint64_t length)
{
    return TooLargeMessage(std::to_string(length) + " バイト、上限 " + std::to_string(kMaxInputSize / (1024 * 1024)) + " MiB");
}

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
        ReportAboutFile(context, path, InputTooLargeText(length));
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
    context.fileInHand = path;
    FormatMatch format = FormatOfPath(path);
    std::optional<std::string> bytes;
    // A name other kinds of file have too (".json") tells its format only with its content.
    if (!format.row && RowSharingExtension(SplitPath(path, kPlatformCodePage).extension)) {
        bytes = ReadWholeFile(path, context);
        if (!bytes) return std::nullopt;
        format = FormatOfPath(path, *bytes);
        if (!format.row) {
            ReportAboutFile(context, path, UnrecognisedFileText());
            return std::nullopt;
        }
    }
    // Any other name goes to the memory point file's reader, which accepts what it always has.
    if (!format.row || format.row->format == PointFormat::mem) {
        CFileNamingSink sink(context.sink);
        sink.SetFile(path);
        CMemPointFile reader(sink);
        if (reader.Load(path) != 0) return std::nullopt; // the message names the file
        settings.warnings += WarnAboutMemPoints(reader, path, "変換しません", context);
        return ReadMemPoints(reader);
    }
    if (!bytes) bytes = ReadWholeFile(path, context);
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
    const std::unique_ptr<IPointReader> reader = format.row->reader({settings.zone, &parser, settings.allPoints, settings.keeping});
    PointList list;
    if (const auto problem = reader->Read(*bytes, list)) {
        ReportAboutFile(context, path, *problem);
        return std::nullopt;
    }
    // What a map reader passed over (places without a location, placemarks without
    // coordinates), one line each, counted for --strict.
    if (format.row->needsDatum) {
        for (const PointFileProblem& warning : list.warnings) ReportAboutFile(context, path, warning.message);
        settings.warnings += static_cast<int>(list.warnings.size());
        list.warnings.clear();
    }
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

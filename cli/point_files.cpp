#include "cli/point_files.h"

#include <memory>

#include "cli/file_messages.h"
#include "cli/reading_warnings.h"
#include "cli/reason_texts.h"
#include "core/conversion/map_file_reading.h"
#include "core/files/output_file.h"
#include "core/formats/format_table.h"
#include "core/formats/mem/mem_points.h"
#include "core/formats/mem/mem_point_file.h"
#include "core/text/text_escape.h"
#include "platform/file.h"

namespace tavrik::cli {

std::optional<PointList> ReadPointsFile(const std::string& path, ReadSettings& settings, CommandContext& context)
{
    context.fileInHand = path;
    CFileNamingSink sink(context.sink);
    sink.SetFile(path);
    InputFormat input = FormatOfInput(path);
    // A .json of no format read says why, rather than be taken for a memory point file.
    if (!input.format.row && input.mismatch) {
        ShowAppMessage(sink, *input.mismatch);
        return std::nullopt;
    }
    // Any other name goes to the memory point file's reader, which accepts what it always has.
    if (!input.format.row || input.format.row->format == PointFormat::mem) {
        CMemPointFile reader(sink, MemRefusalText::reason);
        if (reader.Load(path) != 0) return std::nullopt; // the message names the file
        settings.warnings += WarnAboutMemPoints(reader, path, "変換しません", context);
        PointList list = ReadMemPoints(reader);
        FinishKeeping(list, settings.reading.keeping);
        return list;
    }
    FormatReading reading = ReadFormatPoints(path, input, {settings.zone, nullptr, settings.allPoints, settings.reading}, sink);
    if (reading.failure) ShowAppMessage(sink, ReadFailureText(*reading.failure));
    if (!reading.list) return std::nullopt;
    // What a reader passed over or found odd (places without a location, placemarks without
    // coordinates, unnamed points, a point data file's names a device may not show), one line
    // each, counted for --strict.
    PointList& list = *reading.list;
    if (!settings.again) {
        for (const PointFileProblem& warning : list.warnings) ReportAboutFile(context, path, ReadWarningText(warning));
        settings.warnings += static_cast<int>(list.warnings.size());
    }
    list.warnings.clear();
    return std::move(reading.list);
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
        const std::span<const FileIdentity> inputs = input ? std::span(&*input, 1) : std::span<const FileIdentity>();
        if (!OpenOutputApartFromInputs(file, path, inputs, sink, CSafeFileWriter::Target::regularFileOrPipe)) return false;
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
    // Without a value the choice is left as it was; an empty fixedOffset means the zone the
    // command runs in.
    if (!value) return std::nullopt;
    choice.fixedOffset = ParseZoneOffset(*value);
    if (!choice.fixedOffset) return "--time-zone は +09:00 や -05:00 のように ±時:分 で指定してください: " + *value;
    return std::nullopt;
}

} // namespace tavrik::cli

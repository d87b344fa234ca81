#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/file_messages.h"
#include "cli/listing_output.h"
#include "cli/reading_warnings.h"
#include "cli/standard_input.h"
#include "core/files/file_errors.h"
#include "core/formats/mem/mem_points.h"
#include "core/formats/mem/mem_point_file.h"
#include "core/formats/pnt/pnt_writer.h"
#include "core/formats/pnt/point_record_name.h"

namespace tavrik::cli {

namespace {

// Loads the file, or standard input for "-" (held whole, then checked as a file is); false
// when it could not be read (the message has been shown).
bool LoadListed(const std::string& path, CMemPointFile& reader, CommandContext& context)
{
    if (path != kStandardStreamPath) return reader.Load(path) == 0;
    std::vector<std::uint8_t> bytes;
    if (!ReportStandardInputRead(ReadStandardInput(kMemFileSize, bytes), kMemFileSize, context)) return false;
    return reader.LoadBytes(bytes, InputName(path)) == 0;
}

} // namespace

int RunListCommand(const std::vector<std::string>& arguments, CommandContext& context)
{
    ListingOutput output;
    std::string path;
    if (const auto ended = ReadListingCommand(Command::list, arguments, context, "一覧を表示するメモリーポイントファイルを 1 つ指定してください",
                                              output, path))
        return *ended;

    CFileNamingSink sink(context.sink);
    sink.SetFile(InputName(path));
    CMemPointFile reader(sink, MemRefusalText::reason);
    if (!LoadListed(path, reader, context)) return kExitFailure;
    WarnAboutMemPoints(reader, InputName(path), "表示しません", context);
    PointList points = ReadMemPoints(reader);
    // What a conversion makes of the names, as convert warns of it.
    for (const Point& point : points.points)
        for (const std::string& warning : NameWarnings(point, RecordNameOf(point)))
            ReportAboutFile(context, InputName(path), warning);
    return WriteListing(std::move(points), path, output, context);
}

} // namespace tavrik::cli

#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/listing_output.h"
#include "core/formats/mem_points.h"
#include "core/mem_point_file.h"
#include "platform/file_cause.h"

namespace tavrik::cli {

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
    return WriteListing(ReadMemPoints(reader), path, output, context);
}

} // namespace tavrik::cli

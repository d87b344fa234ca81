#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/file_messages.h"
#include "cli/listing_output.h"
#include "cli/standard_input.h"
#include "core/files/file_errors.h"
#include "core/files/steady_file.h"
#include "core/formats/pnt/pnt_reader.h"
#include "core/formats/pnt/point_data_check.h"
#include "core/formats/pnt/point_data_file.h"
#include "platform/file.h"

namespace tavrik::cli {

namespace {

// Reads the whole file, or standard input for "-", when it has the size of a point data file;
// false when it could not be opened or read, or is not a regular file (the message has been
// shown). Read errors of a file raise CFileException.
bool ReadPointDataFile(const std::string& path, IMessageSink& sink, const CommandContext& context,
                       std::vector<std::uint8_t>& bytes, std::uint64_t& length)
{
    if (path == kStandardStreamPath) {
        // A point data file has one size: anything longer is refused, whether it ever ends or not.
        const StandardInputRead read = ReadStandardInput(kPntFileSize, bytes);
        length = bytes.size();
        return ReportStandardInputRead(read, kPntFileSize, context);
    }
    // A file of another size is only reported; its content is never needed.
    const SteadyFileRead read = ReadSteadyFile(path, {kPntFileSize, kPntFileSize});
    switch (read.outcome) {
    case SteadyFileRead::Outcome::read: break;
    case SteadyFileRead::Outcome::lengthRefused: break;
    case SteadyFileRead::Outcome::notOpened: ShowFileError(sink, read.cause); return false;
    case SteadyFileRead::Outcome::folder: ShowAppMessage(sink, FolderText()); return false;
    case SteadyFileRead::Outcome::notRegular: ShowUnrecognisedFileError(sink, path); return false;
    case SteadyFileRead::Outcome::keptChanging: ShowInputKeptChangingError(sink, path); return false;
    }
    length = read.length;
    bytes.assign(read.bytes.begin(), read.bytes.end());
    return true;
}

} // namespace

int RunInspectCommand(const std::vector<std::string>& arguments, CommandContext& context)
{
    ListingOutput output;
    std::string path;
    if (const auto ended = ReadListingCommand(Command::inspect, arguments, context, "検査するポイントデータファイルを 1 つ指定してください",
                                              output, path))
        return *ended;

    context.fileInHand = path;
    CFileNamingSink sink(context.sink);
    sink.SetFile(InputName(path));
    std::vector<std::uint8_t> bytes;
    std::uint64_t length = 0;
    if (!ReadPointDataFile(path, sink, context, bytes, length)) return kExitFailure;
    PointList list;
    if (length == kPntFileSize) {
        list = ReadPointDataPoints(bytes);
    } else {
        const PointDataProblem problem = SizeProblem(length);
        list.fileSize = length;
        list.problems.push_back({problem.record, problem.field, problem.offset, problem.message});
    }

    if (output.form != OutputForm::map) {
        const int status = WriteListing(list, path, output, context);
        return list.problems.empty() ? status : kExitFailure;
    }
    // The map formats have no place for the check's problems and warnings: they go to the
    // error stream, one line each. A file of the wrong size has no records to write, and
    // nothing is written.
    for (const PointFileProblem& problem : list.problems) ReportAboutFile(context, InputName(path), problem.message);
    for (const PointFileProblem& warning : list.warnings) ReportAboutFile(context, InputName(path), warning.message);
    if (length != kPntFileSize) return kExitFailure;
    const int status = WriteListing(list, path, output, context);
    return list.problems.empty() ? status : kExitFailure;
}

} // namespace tavrik::cli

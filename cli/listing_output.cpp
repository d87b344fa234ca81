/*
 * Turns the command line that list and inspect share into a ListingOutput, and later writes the
 * points they read as text, JSON or a map document. ReadListingCommand either fills the output
 * settings and the input path or returns the status the command ends with; the command then reads
 * its file and hands the same settings to WriteListing. The format table steers the map forms in
 * both halves: a row's flag chooses it, and that row's writer makes the document. Settings for a
 * map form must carry a row, since WriteListing uses mapFormat without testing it.
 */
#include "cli/listing_output.h"

#include <memory>

#include "cli/datum_option.h"
#include "cli/file_messages.h"
#include "cli/help_text.h"
#include "core/formats/listing_writers.h"
#include "core/files/file_errors.h"
#include "core/text/text_escape.h"
#include "platform/file.h"
#include "platform/path_split.h"
#include "platform/time_zone.h"

namespace tavrik::cli {

std::string MapFormFlags(std::string_view separator)
{
    // The separator is added only once a flag has been collected, so rows without a flag leave no
    // stray one.
    std::string flags;
    for (const FormatRow& row : FormatTable()) {
        if (row.cliFlag.empty()) continue;
        if (!flags.empty()) flags += separator;
        flags += row.cliFlag;
    }
    return flags;
}

namespace {

// What the form is called in a sentence: " JSON " (set off by spaces), "テキスト".
std::string FormInSentence(const ListingOutput& output)
{
    switch (output.form) {
    case OutputForm::text: return "テキスト";
    case OutputForm::json: return " JSON ";
    case OutputForm::map: return " " + std::string(output.mapFormat->name) + " ";
    }
    return {};
}

// Reads the output options; the usage message when they do not go together (a map form
// without --datum) or -o names what a listing never replaces: nothing, or a point file, whatever
// it holds.
std::optional<std::string> ReadListingOutput(const ParsedArguments& parsed, ListingOutput& output)
{
    if (parsed.flags.contains("--json")) output.form = OutputForm::json;
    for (const FormatRow& row : FormatTable()) {
        if (row.cliFlag.empty() || !parsed.flags.contains(std::string(row.cliFlag))) continue;
        output.form = OutputForm::map;
        // The row must be bound by reference in this loop: WriteListing uses the pointer long
        // after, and the address of a copy would dangle.
        output.mapFormat = &row;
    }
    if (auto problem = ReadDatumOption(parsed, output.datum)) return problem;
    const auto zone = parsed.values.find("--time-zone");
    if (auto problem = ReadTimeZoneOption(zone == parsed.values.end() ? std::nullopt : std::optional(zone->second),
                                          output.zone))
        return problem;
    // Needs both the form and the datum read above. Text and JSON go on with an unknown datum.
    if (output.form == OutputForm::map && output.datum == Datum::unknown)
        return MapFormFlags(", ") + " には座標の測地系を " + DatumRequest();
    const auto path = parsed.values.find("-o");
    // "-o -" is standard output.
    if (path == parsed.values.end() || path->second == kStandardStreamPath) return std::nullopt;
    // An empty outputPath means standard output from here on, so an empty name has to be refused
    // rather than stored.
    if (path->second.empty()) return "-o には出力ファイルの名前を指定してください";
    const std::string extension = SplitPath(path->second, kPlatformCodePage).extension;
    for (const FormatRow& row : FormatTable()) {
        // Map rows are passed over, so an existing map file may be replaced. The test goes by the
        // extension alone, whether or not the file exists.
        if (row.kind == FormatKind::map || !HasExtensionOf(row, extension)) continue;
        return "拡張子が \"" + std::string(row.extensions.front()) + "\" のファイルには書き出しません (" +
               std::string(row.name) + "を" + FormInSentence(output) + "で置き換えないため): " + path->second;
    }
    output.outputPath = path->second;
    return std::nullopt;
}

} // namespace

std::optional<int> ReadListingCommand(Command command, const std::vector<std::string>& arguments,
                                      const CommandContext& context, std::string_view missingFileMessage,
                                      ListingOutput& output, std::string& path)
{
    ParsedArguments parsed;
    if (const auto problem = ParseArguments(arguments, command, parsed)) return ReportUsageError(context, *problem);
    // Help comes before the checks on the output options, so "list --gpx --help" prints it
    // although --datum is absent.
    if (parsed.helpWanted) return PrintCommandHelp(command, context);
    if (const auto problem = ReadListingOutput(parsed, output)) return ReportUsageError(context, *problem);
    if (parsed.operands.size() != 1) return ReportUsageError(context, missingFileMessage);
    path = parsed.operands.front();
    return std::nullopt;
}

int WriteListing(const PointList& input, const std::string& path, const ListingOutput& output, CommandContext& context)
{
    PointList list = input;
    list.datum = output.datum;
    // The zones are locals declared ahead of the writer because a map writer is given the address
    // of the chosen one, which must last until Write returns.
    CSystemTimeZone systemZone;
    std::unique_ptr<ITimeZone> fixedZone;
    if (output.zone.fixedOffset) fixedZone = std::make_unique<CFixedTimeZone>(*output.zone.fixedOffset);
    const ITimeZone& zone = fixedZone ? *fixedZone : static_cast<const ITimeZone&>(systemZone);

    std::unique_ptr<IPointWriter> writer;
    switch (output.form) {
    case OutputForm::text: writer = std::make_unique<CTextListingWriter>(ListingSource{InputName(path), output.datum}); break;
    case OutputForm::json: writer = std::make_unique<CJsonListingWriter>(ListingSource{path, output.datum}); break;
    case OutputForm::map: writer = output.mapFormat->writer({&zone, nullptr, false, {}}); break;
    }
    const std::string inputName = InputName(path);
    const WriteResult result = writer->Write(list);
    // Errors do not stop the output: the document is still written, and the exit status tells of
    // the points left out.
    for (const std::string& error : result.errors) ReportAboutFile(context, inputName, error);

    // Standard input redirected from a file is that file: the output must not replace it either.
    const std::optional<FileIdentity> inputFile = path == kStandardStreamPath ? IdentityOfStandardInput() : IdentityOfPath(path);
    if (!WriteOutput(output.outputPath, result.bytes, inputFile, context)) return kExitFailure;
    // Without -o this line would land in the document on standard output. Each error counts as one
    // point left out: 12 points with 2 errors are reported as 10.
    if (!output.outputPath.empty())
        context.out << VisibleText(output.outputPath) << " に " << list.points.size() - result.errors.size()
                    << " 地点を書き出しました\n";
    return result.errors.empty() ? kExitSuccess : kExitFailure;
}

} // namespace tavrik::cli

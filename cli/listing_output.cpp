/*
 * Takes the command line that asks for a listing and turns a list of points into text, JSON or a
 * map format. The option table, the flags named in messages and the reading of the flags are all
 * built from the rows of the format table that have a writer. ReadListingCommand fills the
 * ListingOutput and the path, and WriteListing relies on the rules checked there, above all that
 * the map form comes with a row. An empty output path stands for standard output throughout.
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

namespace {

// The flag that asks for a map format: "--gpx" for GPX.
std::string FlagOf(const FormatRow& row) { return "--" + AsciiLower(row.name); }

} // namespace

std::vector<OptionSpec> ListingOptionSpecs()
{
    // The flags' texts live as long as the program: the table's names do.
    static const std::vector<std::string> mapFlags = [] {
        std::vector<std::string> flags;
        for (const FormatRow& row : FormatTable())
            if (row.writer) flags.push_back(FlagOf(row));
        return flags;
    }();
    std::vector<OptionSpec> specs = {{"--json", false}};
    // Each spec's name is a view into a string of mapFlags, so the loop must go by reference: a
    // view into a copy would dangle.
    for (const std::string& flag : mapFlags) specs.push_back({flag, false});
    specs.insert(specs.end(), {{"--datum", true}, {"--time-zone", true}, {"-o", true}});
    return specs;
}

std::string MapFormFlags(std::string_view separator)
{
    std::string flags;
    for (const FormatRow& row : FormatTable()) {
        // The same test as in ListingOptionSpecs, so that messages name just the flags that are
        // accepted.
        if (!row.writer) continue;
        if (!flags.empty()) flags += separator;
        flags += FlagOf(row);
    }
    return flags;
}

std::optional<std::string> ReadListingOutput(const ParsedArguments& parsed, ListingOutput& output)
{
    // Counts the forms asked for: "--json --gpx" gives 2 and is refused below, whatever form was
    // stored last.
    int forms = 0;
    if (parsed.flags.contains("--json")) {
        ++forms;
        output.form = OutputForm::json;
    }
    for (const FormatRow& row : FormatTable()) {
        if (!row.writer || !parsed.flags.contains(FlagOf(row))) continue;
        ++forms;
        output.form = OutputForm::map;
        output.mapFormat = &row;
    }
    if (forms > 1) return "--json, " + MapFormFlags(", ") + " はどれか 1 つだけ指定できます";
    if (auto problem = ReadDatumOption(parsed, output.datum)) return problem;
    // Without the option, fixedOffset stays empty, and WriteListing then takes the system's zone.
    const auto zone = parsed.values.find("--time-zone");
    if (auto problem = ReadTimeZoneOption(zone == parsed.values.end() ? std::nullopt : std::optional(zone->second),
                                          output.zone))
        return problem;
    const auto path = parsed.values.find("-o");
    const bool toStandardOutput = path != parsed.values.end() && path->second == kStandardStreamPath;
    // Text and JSON leave here before the datum check, so they may be shown with an unknown datum.
    if (output.form != OutputForm::map) {
        // "-o -" is standard output, which every form takes.
        if (path != parsed.values.end() && !toStandardOutput)
            return "-o は " + MapFormFlags(", ") + " のどれかと一緒に指定してください";
        return std::nullopt;
    }
    if (output.datum == Datum::unknown)
        return MapFormFlags(", ") + " には座標の測地系を " + DatumRequest();
    if (path != parsed.values.end() && !toStandardOutput) {
        // Refused here because an empty path would later be taken for standard output.
        if (path->second.empty()) return "-o には出力ファイルの名前を指定してください";
        output.outputPath = path->second;
    }
    return std::nullopt;
}

std::optional<int> ReadListingCommand(const std::vector<std::string>& arguments, const CommandContext& context,
                                      std::string_view missingFileMessage, ListingOutput& output, std::string& path)
{
    ParsedArguments parsed;
    if (const auto problem = ParseArguments(arguments, ListingOptionSpecs(), parsed))
        return ReportUsageError(context, *problem);
    // Help comes after the parsing but before the other checks: "--help --json --gpx" prints the
    // help, while an unknown option is reported even beside --help.
    if (parsed.helpWanted) return PrintHelp(context);
    if (const auto problem = ReadListingOutput(parsed, output)) return ReportUsageError(context, *problem);
    if (parsed.operands.size() != 1) return ReportUsageError(context, missingFileMessage);
    path = parsed.operands.front();
    return std::nullopt;
}

int WriteListing(const PointList& input, const std::string& path, const ListingOutput& output, CommandContext& context)
{
    // A copy, because the datum from the command line is set on it and the input is const.
    PointList list = input;
    list.datum = output.datum;
    // A map writer gets a pointer to the chosen zone, so both zone objects are declared ahead of
    // the writer and outlive it.
    CSystemTimeZone systemZone;
    std::unique_ptr<ITimeZone> fixedZone;
    if (output.zone.fixedOffset) fixedZone = std::make_unique<CFixedTimeZone>(*output.zone.fixedOffset);
    const ITimeZone& zone = fixedZone ? *fixedZone : static_cast<const ITimeZone&>(systemZone);

    std::unique_ptr<IPointWriter> writer;
    switch (output.form) {
    case OutputForm::text: writer = std::make_unique<CTextListingWriter>(ListingSource{InputName(path), output.datum}); break;
    case OutputForm::json: writer = std::make_unique<CJsonListingWriter>(ListingSource{path, output.datum}); break;
    // mapFormat is not null here: ReadListingOutput sets it together with this form.
    case OutputForm::map: writer = output.mapFormat->writer({&zone, nullptr, false, {}}); break;
    }
    const std::string inputName = InputName(path);
    const WriteResult result = writer->Write(list);
    // Errors do not stop the output: the rest is still written, and the exit status tells of the
    // failure at the end.
    for (const std::string& error : result.errors) ReportAboutFile(context, inputName, error);

    // Standard input redirected from a file is that file: the output must not replace it either.
    const std::optional<FileIdentity> inputFile = path == kStandardStreamPath ? IdentityOfStandardInput() : IdentityOfPath(path);
    // A listing never replaces a point file, whatever it was named by mistake (the input itself
    // is refused as such below).
    const std::string_view extension = SplitPath(output.outputPath, kPlatformCodePage).extension;
    for (const PointFormat format : {PointFormat::mem, PointFormat::pnt}) {
        if (output.outputPath.empty() || !HasExtensionOf(FormatRowOf(format), extension)) continue;
        // Leaves the loop so that WriteOutput refuses the file with its own message about output
        // and input being the same. inputFile is tested first because an empty one would equal
        // another empty identity.
        if (inputFile && IdentityOfPath(output.outputPath) == inputFile) break;
        ReportAboutFile(context, output.outputPath,
                        "拡張子が \"" + std::string(MainExtension(format)) + "\" のファイルには書き出しません (" +
                            std::string(FormatRowOf(format).name) + "を " + std::string(output.mapFormat->name) +
                            " で置き換えないため)");
        return kExitFailure;
    }
    if (!WriteOutput(output.outputPath, result.bytes, inputFile, context)) return kExitFailure;
    // Said for a named file only, as on standard output the line would mix with the listing. Each
    // error is counted as one point left out: 5 points with 2 errors are announced as 3.
    if (!output.outputPath.empty())
        context.out << VisibleText(output.outputPath) << " に " << list.points.size() - result.errors.size()
                    << " 地点を書き出しました\n";
    return result.errors.empty() ? kExitSuccess : kExitFailure;
}

} // namespace tavrik::cli

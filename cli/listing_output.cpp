#include "cli/listing_output.h"

#include "cli/help_text.h"
#include "platform/path_split.h"

namespace tavrik::cli {

namespace {

// The datum names, compared in any letter case.
constexpr std::string_view kTokyoDatum = "TOKYO";
constexpr std::string_view kWgs84Datum = "WGS84";

std::vector<OptionSpec> ListingOptionSpecs()
{
    return {{"--json", false}, {"--gpx", false}, {"--datum", true}, {"-o", true}};
}

} // namespace

std::optional<std::string> ReadListingOutput(const ParsedArguments& parsed, ListingOutput& output)
{
    const bool json = parsed.flags.contains("--json");
    const bool gpx = parsed.flags.contains("--gpx");
    const auto datum = parsed.values.find("--datum");
    const auto path = parsed.values.find("-o");
    const bool toStandardOutput = path != parsed.values.end() && path->second == kStandardStreamPath;
    if (json && gpx) return "--json と --gpx は一緒に指定できません";
    if (!gpx) {
        if (datum != parsed.values.end()) return "--datum は --gpx と一緒に指定してください";
        if (path != parsed.values.end() && !toStandardOutput) return "-o は --gpx と一緒に指定してください";
        output.form = json ? OutputForm::json : OutputForm::text;
        return std::nullopt;
    }
    if (datum == parsed.values.end())
        return "--gpx には座標の測地系を --datum tokyo (日本測地系) か --datum wgs84 (世界測地系) で指定してください";
    const std::string datumName = AsciiUpper(datum->second);
    if (datumName == kTokyoDatum) {
        output.datum = GeodeticDatum::tokyo;
    } else if (datumName == kWgs84Datum) {
        output.datum = GeodeticDatum::wgs84;
    } else {
        return "--datum には tokyo (日本測地系) か wgs84 (世界測地系) を指定してください: " + datum->second;
    }
    if (path != parsed.values.end() && !toStandardOutput) {
        if (path->second.empty()) return "-o には出力ファイルの名前を指定してください";
        output.outputPath = path->second;
    }
    output.form = OutputForm::gpx;
    return std::nullopt;
}

std::optional<int> ReadListingCommand(const std::vector<std::string>& arguments, const CommandContext& context,
                                      std::string_view missingFileMessage, ListingOutput& output, std::string& path)
{
    ParsedArguments parsed;
    if (const auto problem = ParseArguments(arguments, ListingOptionSpecs(), parsed))
        return ReportUsageError(context, *problem);
    if (parsed.helpWanted) return PrintHelp(context);
    if (const auto problem = ReadListingOutput(parsed, output)) return ReportUsageError(context, *problem);
    if (parsed.operands.size() != 1) return ReportUsageError(context, missingFileMessage);
    path = parsed.operands.front();
    return std::nullopt;
}

} // namespace tavrik::cli

#include "cli/listing_output.h"

#include "cli/help_text.h"

namespace tavrik::cli {

namespace {

constexpr std::string_view kTokyoDatum = "tokyo";
constexpr std::string_view kWgs84Datum = "wgs84";

} // namespace

std::vector<OptionSpec> ListingOptionSpecs()
{
    return {{"--json", false}, {"--gpx", false}, {"--datum", true}, {"-o", true}, {"--help", false}};
}

std::optional<std::string> ReadListingOutput(const ParsedArguments& parsed, ListingOutput& output)
{
    const bool json = parsed.flags.contains("--json");
    const bool gpx = parsed.flags.contains("--gpx");
    const auto datum = parsed.values.find("--datum");
    const auto path = parsed.values.find("-o");
    if (json && gpx) return "--json と --gpx は一緒に指定できません";
    if (!gpx) {
        if (datum != parsed.values.end()) return "--datum は --gpx と一緒に指定してください";
        if (path != parsed.values.end()) return "-o は --gpx と一緒に指定してください";
        output.form = json ? OutputForm::json : OutputForm::text;
        return std::nullopt;
    }
    if (datum == parsed.values.end())
        return "--gpx には座標の測地系を --datum tokyo (日本測地系) か --datum wgs84 (世界測地系) で指定してください";
    if (datum->second == kTokyoDatum) {
        output.datum = GeodeticDatum::tokyo;
    } else if (datum->second == kWgs84Datum) {
        output.datum = GeodeticDatum::wgs84;
    } else {
        return "--datum には tokyo (日本測地系) か wgs84 (世界測地系) を指定してください: " + datum->second;
    }
    if (path != parsed.values.end()) {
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
    if (parsed.flags.contains("--help")) return PrintHelp(context);
    if (const auto problem = ReadListingOutput(parsed, output)) return ReportUsageError(context, *problem);
    if (parsed.operands.size() != 1) return ReportUsageError(context, missingFileMessage);
    path = parsed.operands.front();
    return std::nullopt;
}

} // namespace tavrik::cli

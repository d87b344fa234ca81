#include "cli/datum_option.h"

#include "platform/path_split.h"

namespace tavrik::cli {

namespace {

const std::string kTokyo = std::string(kTokyoName) + " (日本測地系)";
const std::string kWgs84 = std::string(kWgs84Name) + " (世界測地系)";

// The datum --datum names, in any letter case; nothing for another text.
std::optional<Datum> ParseDatum(std::string_view text)
{
    const std::string lower = AsciiLower(text);
    if (lower == kTokyoName) return Datum::tokyo;
    if (lower == kWgs84Name) return Datum::wgs84;
    return std::nullopt;
}

} // namespace

std::optional<std::string> ReadDatumOption(const ParsedArguments& parsed, Datum& datum)
{
    const auto it = parsed.values.find("--datum");
    if (it == parsed.values.end()) return std::nullopt;
    const std::optional<Datum> named = ParseDatum(it->second);
    if (!named) return "--datum には " + kTokyo + " か " + kWgs84 + " を指定してください: " + it->second;
    datum = *named;
    return std::nullopt;
}

std::string DatumRequest() { return "--datum " + kTokyo + " か --datum " + kWgs84 + " で指定してください"; }

} // namespace tavrik::cli

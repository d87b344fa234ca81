#include "cli/datum_option.h"

#include "platform/path_split.h"

namespace tavrik::cli {

namespace {

// Made when needed rather than before the program starts, where memory running out could not
// be reported.
std::string TokyoText() { return std::string(kTokyoName) + " (日本測地系)"; }
std::string Wgs84Text() { return std::string(kWgs84Name) + " (世界測地系)"; }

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
    if (!named) return "--datum には " + TokyoText() + " か " + Wgs84Text() + " を指定してください: " + it->second;
    datum = *named;
    return std::nullopt;
}

std::string DatumRequest() { return "--datum " + TokyoText() + " か --datum " + Wgs84Text() + " で指定してください"; }

} // namespace tavrik::cli

/*
 * Reads the datum choice and words the request for it; a returned text is the problem to show, and
 * nullopt means no objection.
 */
#include "cli/datum_option.h"

#include "platform/path_split.h"

namespace tavrik::cli {

namespace {

constexpr std::string_view kTokyo = "tokyo (日本測地系)";
constexpr std::string_view kWgs84 = "wgs84 (世界測地系)";

} // namespace

namespace {

// The datum --datum names, in any letter case; nothing for another text.
std::optional<Datum> ParseDatum(std::string_view text)
{
    const std::string lower = AsciiLower(text);
    if (lower == "tokyo") return Datum::tokyo;
    if (lower == "wgs84") return Datum::wgs84;
    return std::nullopt;
}

} // namespace

std::optional<std::string> ReadDatumOption(const ParsedArguments& parsed, Datum& datum)
{
    const auto it = parsed.values.find("--datum");
    // Without the option datum keeps the caller's value, so the convert command can still see
    // Datum::unknown and demand a choice only for inputs that need one.
    if (it == parsed.values.end()) return std::nullopt;
    const std::optional<Datum> named = ParseDatum(it->second);
    if (!named)
        return "--datum には " + std::string(kTokyo) + " か " + std::string(kWgs84) + " を指定してください: " + it->second;
    // Reached only with a valid name; a wrong one leaves datum untouched.
    datum = *named;
    return std::nullopt;
}

std::string DatumRequest() { return "--datum " + std::string(kTokyo) + " か --datum " + std::string(kWgs84) + " で指定してください"; }

} // namespace tavrik::cli

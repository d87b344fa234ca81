/*
 * Carries --encoding and --name-field from the parsed values into the reading options; an option
 * that was not given leaves its field as the caller set it.
 */
#include "cli/reading_options.h"

namespace tavrik::cli {

std::optional<std::string> ReadReadingOptions(const ParsedArguments& parsed, PointReadOptions& options)
{
    if (const auto it = parsed.values.find("--encoding"); it != parsed.values.end()) {
        const std::optional<TextEncoding> encoding = ParseTextEncodingName(it->second);
        if (!encoding) {
            std::string names;
            for (const std::string_view name : kTextEncodingNames) names += (names.empty() ? "" : ", ") + std::string(name);
            return "--encoding は " + names + " のどれかで指定してください: " + it->second;
        }
        options.encoding = *encoding;
    }
    if (const auto it = parsed.values.find("--name-field"); it != parsed.values.end()) {
        // The parser lets "--name-field=" through with an empty value, so it has to be refused
        // here.
        if (it->second.empty()) return "--name-field には名前の列 (項目) の名前を指定してください";
        options.nameField = it->second;
    }
    return std::nullopt;
}

} // namespace tavrik::cli

/*
 * Turns texts into checked field values and writes some of them back. The icon and voice row
 * readers both rest on the digits-only integer reader and add their own range. Unusable text gives
 * an empty optional, so callers must test the result before using it.
 */
#include "core/points/point_fields.h"

#include <charconv>
#include <cmath>

#include "core/points/voice_table.h"

namespace tavrik {

namespace {

constexpr int kDecimalLimit = 1000000; // far above every value a choice can take
constexpr std::string_view kIconSymbolPrefix = "icon ";

std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace

std::string RangeText(int first, int last) { return std::to_string(first) + "〜" + std::to_string(last); }

std::string FromToText(int first, int last) { return std::to_string(first) + " から " + std::to_string(last) + " まで"; }

std::optional<int> ParseDecimal(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Tested after each digit, so value is at most 1000000 before the next multiplication and
        // cannot overflow an int: "99999999999" is refused at its seventh digit.
        if (value > kDecimalLimit) return std::nullopt;
    }
    return value;
}

std::optional<int> ParseIconNumber(std::string_view text)
{
    const std::optional<int> number = ParseDecimal(text);
    if (!number || *number < kMinIconNumber || *number > kMaxIconNumber) return std::nullopt;
    return number;
}

std::optional<int> ParseVoiceRow(std::string_view text)
{
    if (const std::optional<int> index = ParseDecimal(text)) {
        if (*index < kVoiceRowCount) return index;
        // A number past the table ends here and is not tried as list text: "16" is the last row,
        // "17" gives nothing.
        return std::nullopt;
    }
    const auto rows = VoiceTable();
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].text == text) return static_cast<int>(row);
    return std::nullopt;
}

std::optional<std::uint16_t> VoiceCodeOfText(std::string_view text)
{
    for (const VoiceRow& row : VoiceTable())
        if (row.text == text) return row.code;
    return std::nullopt;
}

std::string IconSymbolText(int icon) { return std::string(kIconSymbolPrefix) + std::to_string(icon); }

std::optional<std::string_view> IconSymbolNumber(std::string_view text)
{
    text = Trimmed(text);
    // Trimming comes first, so a bare "icon " has lost its space and no longer matches, while
    // "icon x" yields "x" for the caller to check.
    if (!text.starts_with(kIconSymbolPrefix)) return std::nullopt;
    return text.substr(kIconSymbolPrefix.size());
}

std::optional<double> ParseDegreesText(std::string_view text)
{
    text = Trimmed(text);
    // std::from_chars accepts a minus sign but no leading plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "139.7x"; isfinite is needed because from_chars
    // also reads "inf" and "nan".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace tavrik

/*
 * Turns the text of command-line choices into range-checked numbers, with ParseDecimal doing the
 * digit work for the icon and voice parsers, and leaves a refusal as nullopt for the caller to
 * word.
 */
#include "cli/choice_values.h"

namespace tavrik::cli {

namespace {

constexpr int kDecimalLimit = 1000000; // far above every value a choice can take

} // namespace

std::string RangeText(int first, int last) { return std::to_string(first) + "〜" + std::to_string(last); }

std::string FromToText(int first, int last)
{
    return std::to_string(first) + " から " + std::to_string(last) + " まで";
}

std::optional<int> ParseDecimal(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value is at most 1000000 before the next one and the
        // product stays within int. Leading zeros pass: "007" gives 7.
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
    // An accepted number is judged as a row only; out of range, it is not looked up as a name.
    if (const std::optional<int> index = ParseDecimal(text)) {
        if (*index >= kFirstVoiceRow && *index <= kLastVoiceRow) return index;
        return std::nullopt;
    }
    const auto rows = VoiceTable();
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].text == text) return static_cast<int>(row);
    return std::nullopt;
}

} // namespace tavrik::cli

#pragma once

#include <string_view>

namespace tavrik {

// A spreadsheet runs a cell that begins with =, +, - or @ (or a tab or a carriage return
// before one) as a formula. The CSV writer puts an apostrophe before such a text, which a
// spreadsheet shows as text and does not show, and the CSV reader takes it off again. A text
// that is apostrophes before such a character gets one more, so that what the reader takes
// off is always what the writer put there.

constexpr bool StartsLikeFormula(std::string_view text)
{
    while (!text.empty() && text.front() == '\'') text.remove_prefix(1);
    if (text.empty()) return false;
    const char c = text.front();
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// The text as the writer writes it.
constexpr bool NeedsFormulaGuard(std::string_view text) { return StartsLikeFormula(text); }

// The text as it was before the writer guarded it.
constexpr std::string_view WithoutFormulaGuard(std::string_view text)
{
    if (text.size() > 1 && text.front() == '\'' && StartsLikeFormula(text.substr(1))) text.remove_prefix(1);
    return text;
}

} // namespace tavrik

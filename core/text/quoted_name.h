#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrik {

// How many characters of a name a message quotes.
inline constexpr std::size_t kQuotedNameCharacters = 60;

// The name as a message quotes it: "「東京駅」", one longer than kQuotedNameCharacters cut there
// with "…", so that a name of megabytes never floods a terminal. A byte that is not part of
// valid UTF-8 counts as one character.
std::string QuotedName(std::string_view name);

// The text as a message quotes it without the brackets: cut as QuotedName cuts it.
std::string CutForMessage(std::string_view text);

} // namespace tavrik

#pragma once

#include <optional>
#include <string_view>

namespace tavrik::cli {

inline constexpr int kMinIconNumber = 1;
inline constexpr int kMaxIconNumber = 180;
inline constexpr int kDefaultIconNumber = 1;

// A decimal integer of digits only ("007" is 7), or nothing for anything else.
std::optional<int> ParseDecimal(std::string_view text);

// The icon number 1..180 a text names, or nothing.
std::optional<int> ParseIconNumber(std::string_view text);

// The voice table row a text names: its index 0..16 or its exact list text; or nothing.
std::optional<int> ParseVoiceRow(std::string_view text);

} // namespace tavrik::cli

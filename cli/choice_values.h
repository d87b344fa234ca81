#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/voice_table.h"

namespace tavrik::cli {

inline constexpr int kMinIconNumber = 1;
inline constexpr int kMaxIconNumber = 180;
inline constexpr int kDefaultIconNumber = 1;
inline constexpr int kFirstVoiceRow = 0;
inline constexpr int kLastVoiceRow = kVoiceRowCount - 1;

// A range as the help and the messages write it: "1〜180".
std::string RangeText(int first, int last);

// The same in a sentence: "1 から 180 まで".
std::string FromToText(int first, int last);

// A decimal integer of digits only ("007" is 7), or nothing for anything else.
std::optional<int> ParseDecimal(std::string_view text);

// The icon number a text names, within kMinIconNumber..kMaxIconNumber, or nothing.
std::optional<int> ParseIconNumber(std::string_view text);

// The voice table row a text names: its index or its exact list text; or nothing.
std::optional<int> ParseVoiceRow(std::string_view text);

} // namespace tavrik::cli

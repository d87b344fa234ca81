#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/points/voice_table.h"

namespace tavrik {

// The values of a point's fields as texts read them: the command line, the map formats.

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

// The icon number 1..180 a text names, or nothing.
std::optional<int> ParseIconNumber(std::string_view text);

// The voice table row a text names: its index 0..16 or its exact list text; or nothing.
std::optional<int> ParseVoiceRow(std::string_view text);

// The voice code whose exact list text this is, or nothing.
std::optional<std::uint16_t> VoiceCodeOfText(std::string_view text);

// "icon 12": how the map formats of ours carry an icon number, and back.
std::string IconSymbolText(int icon);
// Of a text of that form, what follows "icon ", a number or not; nothing for another text.
std::optional<std::string_view> IconSymbolNumber(std::string_view text);

// A decimal number of degrees ("139.7", "-0.5", "1e-3"), white space around it allowed;
// nothing for anything else, infinities and NaN included.
std::optional<double> ParseDegreesText(std::string_view text);

} // namespace tavrik

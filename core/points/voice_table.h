#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tavrik {

struct VoiceRow {
    std::string_view text; // UTF-8 list text
    std::uint16_t code;
};

inline constexpr int kVoiceRowCount = 17;
inline constexpr int kDefaultVoiceRow = 1; // "ファンファーレ", code 0x8400

// The voice-guidance choices in list order.
std::span<const VoiceRow> VoiceTable();

// The code of a row; outside 0..16 the default row's code.
std::uint16_t VoiceCodeAt(int index);

} // namespace tavrik

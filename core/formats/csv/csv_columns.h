#pragma once

#include <array>
#include <string_view>

namespace tavrik {

// The header names of a table's columns of points beside the name's (kNameFields), matched
// as IsFieldKey matches them: English, and Japanese as Japanese spreadsheets name them.
inline constexpr std::array<std::string_view, 3> kLatKeys = {"lat", "latitude", "緯度"};
inline constexpr std::array<std::string_view, 5> kLonKeys = {"lon", "lng", "long", "longitude", "経度"};
inline constexpr std::array<std::string_view, 2> kIconKeys = {"icon", "アイコン"};
inline constexpr std::array<std::string_view, 3> kVoiceKeys = {"voice", "音声", "音声案内"};
inline constexpr std::array<std::string_view, 2> kTimeKeys = {"time", "日時"};

// The header is the first of this many lines with content that has a latitude and a longitude
// column: a title or a note may stand above the table ("# 桜井市 観光施設一覧").
inline constexpr int kHeaderSearchLines = 10;

} // namespace tavrik

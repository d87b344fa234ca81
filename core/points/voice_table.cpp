/*
 * Holds the fixed list of voice choices and turns a row index into its code, falling back to the
 * default row for an index outside the table.
 */
#include "core/points/voice_table.h"

#include <array>

#include "core/formats/pnt/point_data_file.h"

namespace tavrik {

namespace {

constexpr std::array<VoiceRow, kVoiceRowCount> kVoiceTable = {{
    {"音声無し", 0x87E0},
    {"ファンファーレ", 0x8400},
    {"チャイム", 0x8420},
    {"サイレン", 0x8040},
    {"アラーム", 0xC061},
    {"怪獣", 0x8081},
    {"まもなく登録地点です", 0x80A1},
    {"まもなく予定の地点です", 0x80C1},
    {"まもなく集合地点です", 0x80E1},
    {"まもなく設定ポイントです", 0x8101},
    {"まもなく休憩地点です", 0x8121},
    {"まもなくミステリー地点です", 0x8141},
    {"まもなく秘密の地点です", 0x8161},
    {"まもなく友人宅です", 0x8181},
    {"まもなく恋人宅です", 0x81A1},
    {"まもなくおすすめ地点です", 0x81C0},
    {"まもなく危険地点です", 0x81E1},
}};

// Ties the default row to the point data file's default code: moving the rows without adjusting
// kDefaultVoiceRow stops the build.
static_assert(kVoiceTable[kDefaultVoiceRow].code == kPntDefaultVoiceCode);

} // namespace

std::span<const VoiceRow> VoiceTable() { return kVoiceTable; }

std::uint16_t VoiceCodeAt(int index)
{
    // Both -1 and 17 give 0x8400.
    if (index < 0 || index >= kVoiceRowCount) return kVoiceTable[kDefaultVoiceRow].code;
    return kVoiceTable[static_cast<std::size_t>(index)].code;
}

} // namespace tavrik

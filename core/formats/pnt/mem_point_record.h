#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/formats/pnt/point_data_file.h"

namespace tavrik {

// What a point of a memory point file gives its point record.
struct MemPointFields {
    std::string_view name;      // Shift_JIS, as CMemPointFile::GetNameText gives it
    std::string_view coord1Dms; // GetCoord1Text
    std::string_view coord2Dms; // GetCoord2Text
};

// Fills point record i from a memory point file's point and seals it: the one conversion of
// such a point, whichever front end runs it. The record is prepared afresh (InitRecord: the
// time of now), the name encoded with every hidden character made 〓 (ReplaceHiddenUnits), then
// the icon, the voice code and both coordinates from their DMS texts. A name of the memory
// point file's 16 bytes encodes to 32 at most, so it always fits the field whole. Returns the
// hidden characters replaced, in order.
std::vector<std::uint8_t> FillMemPointRecord(CPointDataFile& file, int i, const MemPointFields& point, int iconNumber,
                                             std::uint16_t voiceCode);

} // namespace tavrik

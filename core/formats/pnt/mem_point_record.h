#pragma once

#include <cstdint>
#include <string_view>

#include "core/formats/pnt/point_data_file.h"
#include "core/text/device_name.h"

namespace tavrik {

// What a point of a memory point file gives its point record.
struct MemPointFields {
    std::string_view name;      // Shift_JIS, as CMemPointFile::GetNameText gives it
    std::string_view coord1Dms; // GetCoord1Text
    std::string_view coord2Dms; // GetCoord2Text
};

// Fills point record i from a memory point file's point and seals it: the one conversion of
// such a point, whichever front end runs it. The record is prepared afresh (InitRecord: the
// time of now), the name written as the device holds it (Cp932NameOnDevice: the bytes as the
// encoding gives them but for the hidden characters and the NEC and IBM characters), then the
// icon, the voice code and both coordinates from their DMS texts. Returns the name written,
// with what it made 〓 and whether it was cut (only spellings make a 16-byte name that long).
DeviceName FillMemPointRecord(CPointDataFile& file, int i, const MemPointFields& point, int iconNumber,
                              std::uint16_t voiceCode);

} // namespace tavrik

#include "core/formats/pnt/mem_point_record.h"

#include <string>

#include "core/text/name_transcoding.h"

namespace tavrik {

std::vector<std::uint8_t> FillMemPointRecord(CPointDataFile& file, int i, const MemPointFields& point, int iconNumber,
                                             std::uint16_t voiceCode)
{
    file.InitRecord(i);
    file.SetRecordFlag(i);
    std::string units = EncodeNameJis(point.name);
    std::vector<std::uint8_t> hidden = ReplaceHiddenUnits(units);
    file.StoreNameUnits(i, units);
    file.SetIcon(i, iconNumber);
    file.SetVoice(i, voiceCode);
    file.SetCoord1(i, point.coord1Dms);
    file.SetCoord2(i, point.coord2Dms);
    file.SealRecord(i);
    return hidden;
}

} // namespace tavrik

/*
 * Writes one memory point into one record of a point data file; InitRecord has to come first and
 * SealRecord last, once every field is set.
 */
#include "core/formats/pnt/mem_point_record.h"

namespace tavrik {

DeviceName FillMemPointRecord(CPointDataFile& file, int i, const MemPointFields& point, int iconNumber,
                              std::uint16_t voiceCode)
{
    file.InitRecord(i);
    file.SetRecordFlag(i);
    DeviceName name = Cp932NameOnDevice(point.name);
    file.StoreNameUnits(i, name.units);
    file.SetIcon(i, iconNumber);
    file.SetVoice(i, voiceCode);
    file.SetCoord1(i, point.coord1Dms);
    file.SetCoord2(i, point.coord2Dms);
    file.SealRecord(i);
    return name;
}

} // namespace tavrik

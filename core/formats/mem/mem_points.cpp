#include "core/formats/mem/mem_points.h"

#include "core/geo/dms_text.h"
#include "core/geo/coordinate_degrees.h"
#include "core/text/code_page_932.h"

namespace tavrik {

namespace {

// The packed seconds value of a stored coordinate in 1/2048 arc-second, without rounding:
// whole seconds and 250ths of a second as the file means them.
double PackedSecondsToFine(std::uint32_t packedSeconds)
{
    return PackedSecondsToDegrees(packedSeconds) * kFineCountsPerDegree;
}

} // namespace

PointList ReadMemPoints(const CMemPointFile& file)
{
    PointList list;
    list.source = PointFormat::mem;
    list.fileSize = kMemFileSize;
    for (int i = 0; i < file.GetCount(); ++i) {
        const std::uint8_t* record = file.Image().data() + kMemHeadSize + i * kMemRecordSize;
        Point p;
        p.record = i;
        p.origin = "レコード " + std::to_string(i);
        p.cp932Name = file.GetNameText(i);
        p.name = Cp932ToUtf8(*p.cp932Name);
        p.longitudeDms = file.GetCoord1Text(i);
        p.latitudeDms = file.GetCoord2Text(i);
        p.longitude = PackedSecondsToFine(DecodeMemCoordinate(record + kMemCoord1Offset));
        p.latitude = PackedSecondsToFine(DecodeMemCoordinate(record + kMemCoord2Offset));
        list.points.push_back(std::move(p));
    }
    for (int i = file.GetCount(); i < kMemRecordCount; ++i)
        if (file.Image()[kMemHeadSize + i * kMemRecordSize + kMemUsedFlagOffset] != 0) list.ignoredRecords.push_back(i);
    return list;
}

} // namespace tavrik

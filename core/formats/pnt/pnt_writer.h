#pragma once

#include <cstdint>
#include <string>

#include "core/formats/point_writer.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/points/point_fields.h"
#include "core/text/device_name.h"
#include "platform/clock.h"
#include "platform/message_sink.h"

namespace tavrik {

// What a point data file record takes where a point does not say.
struct PointDefaults {
    int icon = kDefaultIconNumber;
    std::uint16_t voiceCode = kPntDefaultVoiceCode;
};

// The point data file: one record per point in order, at most 250. The list's coordinates are
// taken as they are (shift them to the device's datum first). A point whose latitude lies
// outside 0..90 degrees or longitude outside 0..180 (the unsigned field holds neither west nor
// south) is an error; so are more than 250 points. A point's time outside the years 2000..2255
// the record holds (a device's empty time of 1901, a year past 2255) gives way to the time of
// the conversion, with one warning for all such points. Each name is written as the device will
// hold it (RecordNameOf: a name from text spelled and trimmed, a binary format's as its bytes);
// each 〓 it holds and its cut are warnings. With errors the bytes are empty.
// What a list of more points than a point data file's records is told:
// "ポイントデータファイルには 250 個までしか入りません".
std::string RecordLimitText();

// True when a point record's fields hold the point's position (latitude 0..90, longitude
// 0..180 degrees, or the DMS texts of a memory point file).
bool FitsPointRecord(const Point& point);

// The error of a point outside that range: "<wpt> 1 「west」: 緯度 35.0000000、経度 -0.5000000 は
// ポイントデータファイルの範囲 (緯度 0〜90 度、経度 0〜180 度) の外です".
std::string OutsideRecordText(const Point& point);

// What the record makes of a point's name (`name`, its RecordNameOf), one warning each: every
// 〓 ("レコード 0 「髙島屋」: 文字「髙」(U+9AD9) は機器で表示できないため 〓 にします"), and the cut.
std::vector<std::string> NameWarnings(const Point& point, const DeviceName& name);

class CPntWriter final : public IPointWriter {
public:
    CPntWriter(IMessageSink& sink, IClock& clock, PointDefaults defaults) : sink(sink), clock(clock), defaults(defaults) {}
    WriteResult Write(const PointList& list) override;

private:
    IMessageSink& sink;
    IClock& clock;
    PointDefaults defaults;
};

} // namespace tavrik

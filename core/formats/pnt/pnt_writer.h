#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/formats/point_writer.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/points/point_fields.h"
#include "core/text/code_page_932.h"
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
// south) is an error; so are more than 250 points and a time outside the years 2000..2255
// the record holds. A name from text is encoded through code page 932: a character the
// device cannot show becomes 〓 and a name longer than the field is cut, each with a warning.
// Names from the binary formats are written as their bytes. With errors the bytes are empty.
// What a list of more points than a point data file's records is told:
// "ポイントデータファイルには 250 個までしか入りません".
std::string RecordLimitText();

// True when a point record's fields hold the point's position (latitude 0..90, longitude
// 0..180 degrees, or the DMS texts of a memory point file).
bool FitsPointRecord(const Point& point);

// The error of a point outside that range: "<wpt> 1 「west」: 緯度 35.0000000、経度 -0.5000000 は
// ポイントデータファイルの範囲 (緯度 0〜90 度、経度 0〜180 度) の外です".
std::string OutsideRecordText(const Point& point);

// A point's name as its record holds it, and what the record made of the name to get there.
struct RecordName {
    std::string units;                         // the name field's two-byte units, zero fill left off
    std::vector<std::uint8_t> hidden;          // of a binary source's name: the controls made 〓
    std::vector<UnrepresentableChar> replaced; // of a name from text: the characters made 〓
    bool cut = false;                          // of a name from text: cut to the field
};

// The name of a point as the device will hold it: the two-byte units the writer stores in its
// record, the 〓 and the cut as the writer makes them (a memory point file's name, a point data
// file's units, a name from text alike). Two points of the same units show the same name.
RecordName RecordNameOf(const Point& point);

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

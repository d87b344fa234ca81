/*
 * Picks the conversion by which source name the point carries and returns the units for its
 * record, with an account of what was replaced or cut.
 */
#include "core/formats/pnt/point_record_name.h"

#include "core/formats/pnt/point_data_file.h"
#include "core/text/name_transcoding.h"
#include "core/text/utf8.h"

namespace tavrik {

// With a field of whole two-byte units, the cut at kPntNameSize can't split one.
static_assert(kPntNameSize == 2 * kNameFieldUnits);

namespace {

DeviceName PointDataName(std::string units)
{
    DeviceName name;
    for (const HiddenUnit& hidden : ReplaceHiddenUnits(units)) {
        ReplacedCharacter replaced{hidden.offset, {}, {hidden.byte}};
        AppendUtf8(replaced.text, hidden.byte);
        name.replaced.push_back(std::move(replaced));
    }
    name.keptBytes = units.size();
    if (units.size() > kPntNameSize) { // a record's field holds no more; a valid file's name never has more
        name.cut = true;
        name.keptBytes = kPntNameSize;
        units.resize(kPntNameSize);
        // Of 44 bytes, 40 are kept: a replacement at offset 38 stays listed, one at 42 goes with
        // the cut.
        std::erase_if(name.replaced, [](const ReplacedCharacter& r) { return r.offset >= kPntNameSize; });
    }
    name.units = std::move(units);
    return name;
}

} // namespace

DeviceName RecordNameOf(const Point& point)
{
    // The order matters: jisName wins when both are set.
    if (point.jisName) return PointDataName(*point.jisName);
    if (point.cp932Name) return Cp932NameOnDevice(*point.cp932Name);
    return Utf8NameOnDevice(point.name);
}

std::string PointRecordName(const Point& point) { return RecordNameOf(point).units; }

} // namespace tavrik

/*
 * Writes a PointList into the image of a point data file, with point k in record k. Write turns
 * down a list that is too long, prepares the image, then takes each record from InitRecord through
 * its fields to SealRecord. An error in one point does not stop the loop, so all bad points are
 * reported, but bytes are handed over only when there are no errors. Messages about a point also
 * go into result.notes with its index.
 */
#include "core/formats/pnt/pnt_writer.h"

#include <cstdio>
#include <optional>

#include "core/geo/coordinate_degrees.h"
#include "core/geo/lat_lon.h"
#include "core/text/quoted_name.h"
#include "core/formats/pnt/mem_point_record.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/formats/pnt/point_record_name.h"

namespace tavrik {

namespace {

// The limits are in fine counts, the unit of Point's latitude and longitude, so they are compared
// without conversion.
constexpr double kLatitudeLimit = kMaxLatitude * kFineCountsPerDegree;
constexpr double kLongitudeLimit = kMaxLongitude * kFineCountsPerDegree;

std::string CodePointText(char32_t c)
{
    char text[16];
    // At least four digits, more where needed: U+9AD9, U+1F468. Even eight digits fit the buffer.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

std::string PointLabel(const Point& p) { return p.origin + " " + QuotedName(p.name); }

// "U+1F468 U+1F469": the code points of what a 〓 stands for.
std::string CodePointsText(const std::vector<char32_t>& codePoints)
{
    std::string text;
    for (const char32_t c : codePoints) text += (text.empty() ? "" : " ") + CodePointText(c);
    return text;
}

// "1901-12-13 20:45:52".
std::string TimeText(const PointTime& t)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

std::string UnheldTimeText(const PointTime& t, bool others)
{
    return "日時 " + TimeText(t) + (others ? " など" : "") + " は記録できない (年は " + RangeText(kPntFirstYear, kPntLastYear) +
           ") ため、変換の日時にします";
}

// A coordinate the field can hold: within the range, as a whole count; nothing otherwise.
std::optional<std::uint32_t> FieldValue(double fine, double limit)
{
    // Written as a negated range so that NaN, which fails every comparison, is refused too. Up to
    // half a count below zero is let through: -0.4 passes, -0.6 does not.
    if (!(fine >= -0.5 && fine <= limit)) return std::nullopt;
    return StoredFineCount(fine);
}

} // namespace

std::vector<std::string> NameWarnings(const Point& p, const DeviceName& name)
{
    std::vector<std::string> warnings;
    for (const ReplacedCharacter& r : name.replaced)
        warnings.push_back(PointLabel(p) + ": 文字「" + r.text + "」(" + CodePointsText(r.codePoints) +
                           ") は機器で表示できないため 〓 にします");
    if (name.cut) warnings.push_back(PointLabel(p) + ": 名前が " + std::to_string(kPntNameSize) + " バイトを超えるため切り詰めます");
    return warnings;
}

bool FitsPointRecord(const Point& p)
{
    // With both DMS texts the numbers are not looked at, because Write then stores the texts
    // instead.
    if (p.longitudeDms && p.latitudeDms) return true;
    return FieldValue(p.longitude, kLongitudeLimit) && FieldValue(p.latitude, kLatitudeLimit);
}

std::string OutsideRecordText(const Point& p)
{
    return PointLabel(p) + ": 緯度 " + DegreesText(p.latitude / kFineCountsPerDegree) + "、経度 " +
           DegreesText(p.longitude / kFineCountsPerDegree) +
           " はポイントデータファイルの範囲 (緯度 0〜90 度、経度 0〜180 度) の外です";
}

std::string RecordLimitText() { return "ポイントデータファイルには " + std::to_string(kPntRecordCount) + " 個までしか入りません"; }

WriteResult CPntWriter::Write(const PointList& list)
{
    WriteResult result;
    // Checked before any record is touched, so that every k below is a valid record number.
    if (list.points.size() > static_cast<std::size_t>(kPntRecordCount)) {
        result.errors.push_back("地点が " + std::to_string(list.points.size()) + " 個あります。" + RecordLimitText());
        return result;
    }
    CPointDataFile file(sink, clock);
    file.InitImage();
    std::optional<std::size_t> firstUnheldTime;
    std::size_t unheldTimes = 0;
    for (std::size_t k = 0; k < list.points.size(); ++k) {
        const Point& p = list.points[k];
        const int i = static_cast<int>(k);
        // The text is copied into the warnings first and only then moved into the note; the other
        // order would leave the warning empty.
        const auto warn = [&](std::string text) {
            result.warnings.push_back(text);
            result.notes.push_back({k, std::move(text), false});
        };
        const auto fail = [&](std::string text) {
            result.errors.push_back(text);
            result.notes.push_back({k, std::move(text), true});
        };
        // A point with its own time cannot go this way, since FillMemPointRecord leaves the time
        // InitRecord gave. It also seals the record, so the loop goes straight on to the next
        // point.
        if (p.cp932Name && p.longitudeDms && p.latitudeDms && !p.time) {
            // A memory point file's point, converted as the window converts it.
            const DeviceName name = FillMemPointRecord(file, i, {*p.cp932Name, *p.longitudeDms, *p.latitudeDms},
                                                       p.icon.value_or(defaults.icon), p.voiceCode.value_or(defaults.voiceCode));
            for (std::string& warning : NameWarnings(p, name)) warn(std::move(warning));
            continue;
        }
        file.InitRecord(i);
        const DeviceName name = RecordNameOf(p);
        for (std::string& warning : NameWarnings(p, name)) warn(std::move(warning));
        file.StoreNameUnits(i, name.units);

        // Both texts are needed; with only one, the two numbers are used instead.
        if (p.longitudeDms && p.latitudeDms) {
            file.SetCoord1(i, *p.longitudeDms);
            file.SetCoord2(i, *p.latitudeDms);
        } else {
            const auto lon = FieldValue(p.longitude, kLongitudeLimit);
            const auto lat = FieldValue(p.latitude, kLatitudeLimit);
            if (!lon || !lat) {
                // The record is left unsealed here, which does no harm: with an error in the
                // result the image is not handed over.
                fail(OutsideRecordText(p));
                continue;
            }
            file.SetCoord1Count(i, *lon);
            file.SetCoord2Count(i, *lat);
        }

        file.SetIcon(i, p.icon.value_or(defaults.icon));
        file.SetVoice(i, p.voiceCode.value_or(defaults.voiceCode));
        if (p.time) {
            const PointTime& t = *p.time;
            // The year is tested apart from IsRealTime, because a real date can still lie outside
            // the years the record holds.
            if (t.year < kPntFirstYear || t.year > kPntLastYear || !IsRealTime(t)) {
                // The record keeps the time InitRecord gave it.
                result.notes.push_back({k, PointLabel(p) + ": " + UnheldTimeText(t, false), false, true});
                // Each such point gets its own note, but only the first index is remembered, for
                // the one warning made after the loop.
                if (unheldTimes++ == 0) firstUnheldTime = k;
            } else {
                file.SetDate(i, PackPntDate(t.year, t.month, t.day));
                file.SetTime(i, PackPntTime(t.hour, t.minute, t.second));
            }
        }
        file.SealRecord(i);
    }
    if (firstUnheldTime) {
        const Point& p = list.points[*firstUnheldTime];
        // Names the first point and counts the rest: for three such points the label is followed
        // by "ほか 2 個", and "など" after the time shows that the others may differ.
        std::string text = PointLabel(p) + (unheldTimes > 1 ? " ほか " + std::to_string(unheldTimes - 1) + " 個" : "") + ": " +
                           UnheldTimeText(*p.time, unheldTimes > 1);
        result.warnings.push_back(text);
        result.summaries.push_back({*firstUnheldTime, std::move(text), false, false});
    }
    // From a pointer and a size: from iterators over unsigned char the string would first build a
    // temporary copy of the 64 KB image.
    if (result.errors.empty())
        result.bytes.assign(reinterpret_cast<const char*>(file.Image().data()), file.Image().size());
    return result;
}

} // namespace tavrik

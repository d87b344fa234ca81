/*
 * Turns the raw bytes of a point data file into a report of decoded records, problems and
 * warnings. CheckPointData runs a one-use CChecker, which tests the size first, since the later
 * steps read at fixed offsets, then the header, then the records in index order. A record whose
 * flag is 0 is only searched for stray bytes; any other is decoded into the report before it is
 * checked, so a faulty record still appears among the decoded ones. The checks append to one
 * shared report and don't stop one another.
 */
#include "core/formats/pnt/point_data_check.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/files/file_errors.h"
#include "core/points/point_fields.h"
#include "core/text/name_unit_notes.h"
#include "core/text/jis_name_text.h"
#include "core/formats/big_endian.h"
#include "core/text/name_transcoding.h"
#include "core/formats/pnt/point_data_file.h"

namespace tavrik {

namespace {

constexpr std::uint32_t kFlagUnused = 0;
constexpr std::uint32_t kFlagFilled = 1;

// The byte ranges of a filled record that hold nothing.
struct ZeroRange {
    std::size_t first;
    std::size_t end; // one past the last
};
// The ends are exclusive, as FirstNonZero takes them. Bytes from 164 on lie outside the checksum's
// sum, which ends at 159, so this table is what notices a stray byte there.
constexpr ZeroRange kRecordZeroRanges[] = {
    {kPntNameOffset + kPntNameSize, kPntIconOffset},          // 52..148
    {kPntDateOffset + 3, kPntChecksumOffset},                 // 158..159
    {kPntChecksumOffset + 4, kPntRecordSize},                 // 164..255
};
constexpr std::size_t kHeaderTextSize = kPntHeaderText.size() + 1; // with its 0 byte

std::string Format(const char* format, auto... values)
{
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The result counts from `bytes`, not from `first`. An empty or reversed range gives nullopt,
// which CheckName relies on when a name fills its field.
std::optional<std::size_t> FirstNonZero(const std::uint8_t* bytes, std::size_t first, std::size_t end)
{
    for (std::size_t k = first; k < end; ++k)
        if (bytes[k] != 0) return k;
    return std::nullopt;
}

class CChecker {
public:
    explicit CChecker(std::span<const std::uint8_t> file) : file(file) {}

    // Call once per checker: the report is moved out of the member.
    PointDataReport Run()
    {
        // 48 + 250 * 256 = 64048. With that size the last record starts at 63792 and ends exactly
        // at the end of the file, so the later reads need no bounds checks.
        if (file.size() != kPntFileSize) {
            report.problems.push_back(SizeProblem(file.size()));
            return std::move(report);
        }
        CheckHeader();
        for (int i = 0; i < kPntRecordCount; ++i) CheckRecord(i);
        return std::move(report);
    }

private:
    void Problem(int record, const char* field, std::size_t offset, std::string message)
    {
        report.problems.push_back({record, field, offset, std::move(message)});
    }

    void CheckHeader()
    {
        const std::uint8_t* header = file.data();
        const bool textMatches = std::equal(kPntHeaderText.begin(), kPntHeaderText.end(), header) &&
                                 header[kPntHeaderText.size()] == 0;
        if (!textMatches)
            Problem(-1, "header", 0, Format("ヘッダー (オフセット 0〜%zu): 「%s」と 0 のバイトではありません",
                                            kHeaderTextSize - 1, std::string(kPntHeaderText).c_str()));
        if (const auto k = FirstNonZero(header, kHeaderTextSize, kPntHeaderSize))
            Problem(-1, "header", *k, Format("ヘッダー (オフセット %zu〜%zu): オフセット %zu が 0x%02X です (0 のはずです)",
                                             kHeaderTextSize, kPntHeaderSize - 1, *k, header[*k]));
    }

    void CheckRecord(int i)
    {
        const std::uint8_t* record = file.data() + kPntHeaderSize + static_cast<std::size_t>(i) * kPntRecordSize;
        const std::uint32_t flag = LoadBigEndian32(record + kPntFlagOffset);
        // An unused record gets no entry in report.records and at most one problem, at its first
        // nonzero byte.
        if (flag == kFlagUnused) {
            if (const auto k = FirstNonZero(record, 0, kPntRecordSize))
                Problem(i, "unused", *k, Format("レコード %d、未使用のレコード (フラグ 0): オフセット %zu が 0x%02X です"
                                                " (レコード全体が 0 のはずです)", i, *k, record[*k]));
            return;
        }
        // A flag such as 2 is reported, yet the record goes on to be treated as filled, so its
        // contents are still decoded and checked.
        if (flag != kFlagFilled)
            Problem(i, "flag", kPntFlagOffset,
                    Format("レコード %d、レコードフラグ (オフセット 0〜3): 0x%08X です (0 か 1 のはずです)", i, flag));
        report.records.push_back(Decode(i, record));
        CheckName(i, record);
        for (const ZeroRange& range : kRecordZeroRanges) {
            if (const auto k = FirstNonZero(record, range.first, range.end))
                Problem(i, "reserved", *k, Format("レコード %d、予約領域 (オフセット %zu〜%zu): オフセット %zu が 0x%02X です"
                                                  " (0 のはずです)", i, range.first, range.end - 1, *k, record[*k]));
        }
        CheckValues(i, report.records.back());
        // Neither the flag nor the stored checksum is part of the sum, so a wrong flag alone
        // causes no mismatch here.
        const std::uint32_t stored = LoadBigEndian32(record + kPntChecksumOffset);
        const std::uint32_t computed = PointRecordChecksum(record);
        if (stored != computed)
            Problem(i, "checksum", kPntChecksumOffset,
                    Format("レコード %d、チェックサム (オフセット 160〜163): 0x%08X です (計算値は 0x%08X)", i, stored, computed));
    }

    void CheckName(int i, const std::uint8_t* record)
    {
        const std::uint8_t* name = record + kPntNameOffset;
        const std::uint8_t* terminator = std::find(name, name + kPntNameSize, std::uint8_t{0});
        // A 4-byte name has its 0 at offset 16, so 17..51 must be zero. With no 0 in the field,
        // `terminator` is its end, offset 52, and `after` is 53: the search range is empty and a
        // full 40-byte name raises no problem.
        const std::size_t after = static_cast<std::size_t>(terminator - record) + 1;
        if (const auto k = FirstNonZero(record, after, kPntNameOffset + kPntNameSize))
            Problem(i, "name", *k, Format("レコード %d、名前 (オフセット 12〜51): 終わりの 0 の後のオフセット %zu が"
                                          " 0x%02X です (0 のはずです)", i, *k, record[*k]));

        // Units a device may not show; a last byte alone is a unit whose second byte is the 0.
        std::string notes;
        std::optional<std::size_t> firstOffset;
        for (const std::uint8_t* unit = name; unit < terminator; unit += 2) {
            // A 5-byte name gives units at offsets 12, 14 and 16; the last has no second byte
            // before the terminator and is judged with 0.
            const std::uint8_t second = unit + 1 < terminator ? unit[1] : 0;
            if (IsStandardNameUnit(unit[0], second)) continue;
            if (!firstOffset) firstOffset = static_cast<std::size_t>(unit - record);
            const std::uint8_t pair[2] = {unit[0], second};
            notes += (notes.empty() ? "" : "、") + UnitNote(JisNameToUtf8(pair), "", unit[0], second);
        }
        // The notes are joined on outside Format, whose 512-byte buffer could cut a long list.
        if (firstOffset)
            report.warnings.push_back({i, "name", *firstOffset,
                                       Format("レコード %d、名前 (オフセット 12〜51): ", i) + notes + " " + NonStandardUnitText()});
    }

    void CheckValues(int i, const PointRecordContent& content)
    {
        if (content.icon < kMinIconNumber || content.icon > kMaxIconNumber)
            Problem(i, "icon", kPntIconOffset,
                    Format("レコード %d、アイコン番号 (オフセット 149): %d です (%s のはずです)", i, content.icon,
                           RangeText(kMinIconNumber, kMaxIconNumber).c_str()));
        if (content.hour > 23 || content.minute > 59 || content.second > 59)
            Problem(i, "time", kPntTimeOffset, Format("レコード %d、時刻 (オフセット 152〜154): %d 時 %d 分 %d 秒はありえません",
                                                      i, content.hour, content.minute, content.second));
        // The day is held to 1..31 whatever the month, and the year isn't tested because any byte
        // gives 2000..2255. The offset reported is the month's, even when only the day is out of
        // range.
        if (content.month < 1 || content.month > 12 || content.day < 1 || content.day > 31)
            Problem(i, "date", kPntDateOffset + 1,
                    Format("レコード %d、日付 (オフセット 156〜157): %d 月 %d 日はありえません", i, content.month, content.day));
    }

    // Reads without judging: values out of range are carried over for CheckValues, and the
    // checksum is the stored one, not a computed one.
    static PointRecordContent Decode(int i, const std::uint8_t* record)
    {
        PointRecordContent content;
        content.index = i;
        content.flag = LoadBigEndian32(record + kPntFlagOffset);
        const std::span<const std::uint8_t> nameField(record + kPntNameOffset, kPntNameSize);
        const auto nameEnd = std::find(nameField.begin(), nameField.end(), std::uint8_t{0});
        content.nameBytes.assign(nameField.begin(), nameEnd);
        content.name = JisNameToUtf8(nameField);
        content.coord1 = LoadBigEndian32(record + kPntCoord1Offset);
        content.coord2 = LoadBigEndian32(record + kPntCoord2Offset);
        content.icon = record[kPntIconOffset];
        content.voiceCode = LoadBigEndian16(record + kPntVoiceOffset);
        content.hour = record[kPntTimeOffset];
        content.minute = record[kPntTimeOffset + 1];
        content.second = record[kPntTimeOffset + 2];
        content.year = kPntFirstYear + record[kPntDateOffset];
        content.month = record[kPntDateOffset + 1];
        content.day = record[kPntDateOffset + 2];
        content.checksum = LoadBigEndian32(record + kPntChecksumOffset);
        return content;
    }

    // A view, not a copy: the caller's bytes must outlive the checker.
    std::span<const std::uint8_t> file;
    PointDataReport report;
};

} // namespace

PointDataProblem SizeProblem(std::uint64_t size)
{
    return {-1, "size", 0, WrongSizeText(size, kPntFileSize)};
}

PointDataReport CheckPointData(std::span<const std::uint8_t> file) { return CChecker(file).Run(); }

bool LooksLikePointData(std::string_view bytes)
{
    // The size test comes first, so index 25 in the last test is within the bytes.
    return bytes.size() == kPntFileSize && bytes.starts_with(kPntHeaderText) && bytes[kPntHeaderText.size()] == '\0';
}

} // namespace tavrik

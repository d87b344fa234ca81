/*
 * Goes over a loaded memory point file twice. The first pass looks in the raw image for used
 * records behind the leading run and reports them together in one warning; the second encodes the
 * names of the leading run unit by unit and gives at most one warning per record. The reader is
 * only read, and the count returned is that of the lines reported.
 */
#include "cli/reading_warnings.h"

#include <cstdio>
#include <vector>

#include "cli/choice_values.h"
#include "core/text/code_page_932.h"
#include "core/text/device_name.h"
#include "core/text/text_escape.h"
#include "core/text/name_transcoding.h"

namespace tavrik::cli {

namespace {

// "6、8〜10、12": record indexes, ascending, runs joined.
std::string IndexListText(const std::vector<int>& indexes)
{
    std::string text;
    for (std::size_t k = 0; k < indexes.size();) {
        // `end` stops one past the run that starts at `k`: for 6, 8, 9, 10, 12 and k = 1 it
        // reaches 4, so the range runs from 8 to 10. A run of two is written as a range too.
        std::size_t end = k + 1;
        while (end < indexes.size() && indexes[end] == indexes[end - 1] + 1) ++end;
        if (!text.empty()) text += "、";
        text += end - k == 1 ? std::to_string(indexes[k]) : RangeText(indexes[k], indexes[end - 1]);
        k = end;
    }
    return text;
}

// The records with their used flag set behind the leading run of used ones.
std::vector<int> RecordsBehindTheFirstUnused(const CMemPointFile& reader)
{
    std::vector<int> records;
    // Record GetCount() is itself the first unused one, so the scan starts just after it; when all
    // records are used the loop does not run.
    for (int i = reader.GetCount() + 1; i < kMemRecordCount; ++i)
        if (reader.Image()[kMemHeadSize + static_cast<std::size_t>(i) * kMemRecordSize + kMemUsedFlagOffset] != 0)
            records.push_back(i);
    return records;
}

} // namespace

int WarnAboutMemPoints(const CMemPointFile& reader, std::string_view fileName, std::string_view leftOut,
                        const CommandContext& context)
{
    int warnings = 0;
    const std::vector<int> behind = RecordsBehindTheFirstUnused(reader);
    // `++warnings` only counts here: it is at least 1 and so always true. A postfix increment
    // would yield 0 and suppress this message.
    if (!behind.empty() && ++warnings)
        ReportAboutFile(context, fileName,
                        "レコード " + IndexListText(behind) + " は使用中ですが、未使用のレコード " +
                            std::to_string(reader.GetCount()) + " より後にあるため" + std::string(leftOut));

    for (int i = 0; i < reader.GetCount(); ++i) {
        const std::string name = reader.GetNameText(i);
        std::string notes;
        for (const NameUnit& unit : EncodeNameUnits(name)) {
            if (IsStandardNameUnit(unit.first, unit.second)) continue;
            // The note shows the bytes the file holds, so they are cut from the name itself, not
            // taken from the encoded unit.
            const std::string_view source = std::string_view(name).substr(unit.sourceOffset, unit.sourceLength);
            // The NEC and IBM characters are written spelled, or as 〓 with a warning of their own.
            if (source.size() == 2 &&
                IsNecOrIbmCharacter(static_cast<std::uint8_t>(source[0]), static_cast<std::uint8_t>(source[1])))
                continue;
            notes += (notes.empty() ? "" : "、") + UnitNote(Cp932ToUtf8(source), source, unit.first, unit.second);
        }
        if (!notes.empty() && ++warnings)
            ReportAboutFile(context, fileName, "レコード " + std::to_string(i) + "、名前: " + notes + " " + NonStandardUnitText());
    }
    return warnings;
}

} // namespace tavrik::cli

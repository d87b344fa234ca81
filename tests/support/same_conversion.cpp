/*
 * Compares two images byte by byte, header included, stepping over two spans in each record.
 */
#include "tests/support/same_conversion.h"

#include "core/formats/pnt/point_data_file.h"

namespace tavrik::testing {

bool SameConversion(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != kPntFileSize || b.size() != kPntFileSize) return false;
    for (std::size_t k = 0; k < kPntFileSize; ++k) {
        if (k >= kPntHeaderSize) {
            // The offset restarts at 0 in each record, so one test covers them all: six bytes from
            // kPntTimeOffset, four from kPntChecksumOffset.
            const std::size_t inRecord = (k - kPntHeaderSize) % kPntRecordSize;
            const bool stamped = (inRecord >= kPntTimeOffset && inRecord < kPntTimeOffset + 6)
                                 || (inRecord >= kPntChecksumOffset && inRecord < kPntChecksumOffset + 4);
            if (stamped) continue;
        }
        if (a[k] != b[k]) return false;
    }
    return true;
}

} // namespace tavrik::testing

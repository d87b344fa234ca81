/*
 * Turns the two stored coordinate forms, an integer count and a fixed-width text, into decimal
 * degrees. The text goes through its length and separator tests before any digit is read, so the
 * fixed positions can be indexed without further bounds checks. Both conversions keep to whole
 * numbers until one final division, and no state is shared between them.
 */
#include "cli/gpx/coordinate_degrees.h"

#include <cstddef>

namespace tavrik {

namespace {

constexpr double kFineCountsPerDegree = 2048.0 * 3600.0;
constexpr std::int64_t kMillisecondsPerDegree = 3600 * 1000;

// Positions within the DMS text "DDD.MM.SS.mmm".
constexpr std::size_t kDmsHundredsPos = 0;
constexpr std::size_t kDmsDegreesPos = 1;
constexpr std::size_t kDmsMinutesPos = 4;
constexpr std::size_t kDmsSecondsPos = 7;
constexpr std::size_t kDmsMillisPos = 10;
constexpr std::size_t kDmsSeparatorPositions[] = {3, 6, 9};
constexpr std::size_t kDmsShortLength = 13;
constexpr std::size_t kDmsLongLength = 14;
// The hundreds position runs from '0' up to ';' (11 hundreds, the most a stored value holds).
constexpr int kMaxHundreds = 11;

// The decimal value of `count` digits at `pos`, or -1 when one of them is not a digit.
int DigitsAt(std::string_view text, std::size_t pos, std::size_t count)
{
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

double FineCountToDegrees(std::uint32_t fineCount)
{
    return static_cast<double>(fineCount) / kFineCountsPerDegree;
}

std::optional<double> DmsTextToDegrees(std::string_view dmsText)
{
    if (dmsText.size() != kDmsShortLength && dmsText.size() != kDmsLongLength) {
        return std::nullopt;
    }
    for (std::size_t pos : kDmsSeparatorPositions) {
        if (dmsText[pos] != '.') {
            return std::nullopt;
        }
    }
    const char first = dmsText[kDmsHundredsPos];
    int hundreds = 0;
    if (first != ' ') {
        // The range test on the difference rejects characters below '0' as well as those above
        // ';'.
        hundreds = first - '0';
        if (hundreds < 0 || hundreds > kMaxHundreds) {
            return std::nullopt;
        }
    }
    const int degrees = DigitsAt(dmsText, kDmsDegreesPos, 2);
    const int minutes = DigitsAt(dmsText, kDmsMinutesPos, 2);
    const int seconds = DigitsAt(dmsText, kDmsSecondsPos, 2);
    // The length test leaves three or four digits here, 13 - 10 or 14 - 10.
    const int millis = DigitsAt(dmsText, kDmsMillisPos, dmsText.size() - kDmsMillisPos);
    if (degrees < 0 || minutes < 0 || minutes >= 60 || seconds < 0 || seconds >= 60 ||
        millis < 0) {
        return std::nullopt;
    }
    const std::int64_t totalMillis =
        ((static_cast<std::int64_t>(hundreds * 100 + degrees) * 60 + minutes) * 60 + seconds) *
            1000 +
        millis;
    return static_cast<double>(totalMillis) / static_cast<double>(kMillisecondsPerDegree);
}

} // namespace tavrik

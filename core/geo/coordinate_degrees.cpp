/*
 * Converts between the files' integer coordinate units and degrees, and prints degrees at two
 * fixed precisions through one shared formatter. The functions keep no state.
 */
#include "core/geo/coordinate_degrees.h"

#include <charconv>
#include <cmath>

namespace tavrik {

namespace {

constexpr std::uint32_t kFractionSteps = 250; // the fraction byte counts 1/250 second
constexpr double kFractionStepsPerDegree = 250.0 * 3600.0;
constexpr int kDegreesDecimals = 7;
constexpr int kMapDegreesDecimals = 9;

} // namespace

// For example, 3600 in the upper bits and 125 in the low byte make 900125 steps, which is about
// 1.0001389 degrees.
double PackedSecondsToDegrees(std::uint32_t packedSeconds)
{
    // At most 4194303 * 250 + 255 steps: exact in a double.
    const std::uint64_t steps = static_cast<std::uint64_t>(packedSeconds >> 8) * kFractionSteps + (packedSeconds & 0xFF);
    return static_cast<double>(steps) / kFractionStepsPerDegree;
}

namespace {

std::string FixedDegreesText(double degrees, int decimals)
{
    // The largest double has 309 digits before the point; sign, point and 9 decimals bring it to
    // 320.
    char buffer[400]; // room for any double in fixed notation
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, degrees, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    // The test is on the printed digits: -0.00000001 prints as "-0.0000000" and loses its sign.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

} // namespace

std::string DegreesText(double degrees) { return FixedDegreesText(degrees, kDegreesDecimals); }

std::string MapDegreesText(double degrees) { return FixedDegreesText(degrees, kMapDegreesDecimals); }

} // namespace tavrik

namespace tavrik {

std::optional<std::uint32_t> StoredFineCount(double fineCount)
{
    const double rounded = std::round(fineCount);
    // Tested after rounding, so -0.4 is stored as 0 and 4294967295.4 still fits.
    if (!(rounded >= 0.0 && rounded <= 4294967295.0)) return std::nullopt; // also refuses NaN
    return static_cast<std::uint32_t>(rounded);
}

} // namespace tavrik

/*
 * Converts the two coordinate encodings to degrees by way of arc-seconds, and formats the result.
 */
#include "cli/coordinate_degrees.h"

#include <cstdio>

namespace tavrik::cli {

namespace {

constexpr double kSecondsPerDegree = 3600.0;
constexpr double kFractionSteps = 250.0; // the fraction byte counts 1/250 second
constexpr double kFineStepsPerSecond = 2048.0;

} // namespace

double PackedSecondsToDegrees(std::uint32_t packedSeconds)
{
    // For example 0x000E107D is 3600 whole seconds and 125/250, so 3600.5 seconds or about
    // 1.0001389 degrees.
    const double seconds = static_cast<double>(packedSeconds >> 8) + static_cast<double>(packedSeconds & 0xFF) / kFractionSteps;
    return seconds / kSecondsPerDegree;
}

double FineCountToDegrees(std::uint32_t fineCount)
{
    // 7372800 counts are 3600 seconds, one degree.
    return static_cast<double>(fineCount) / kFineStepsPerSecond / kSecondsPerDegree;
}

std::string DegreesText(double degrees)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", degrees);
    return text;
}

} // namespace tavrik::cli

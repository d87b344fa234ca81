#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrik {

// The two files' coordinate units in decimal degrees, and the degrees as text. Used by the
// list and inspect output of tavrik-cli and by its GPX export alike.

// A memory point file coordinate as its packed seconds value (whole arc-seconds in bits 31..8,
// 250ths of a second in bits 7..0; see DecodeMemCoordinate) in degrees: the value counted in
// 250ths of a second, which holds it without loss, divided once by 900000, so the result is
// the correctly rounded degrees. Fraction bytes of 250 and more count as a second or more, as
// the file means them (the DMS text shows them as four-digit milliseconds). Values of 1000
// degrees and more (up to 1165) come back as they are; the GPX export leaves them out as off
// the globe.
double PackedSecondsToDegrees(std::uint32_t packedSeconds);

// Degrees with 7 decimals ("139.0084722"), independent of the C locale, as the text and JSON
// outputs show them. A value that rounds to zero is "0.0000000", never "-0.0000000".
std::string DegreesText(double degrees);

// Degrees with 9 decimals, as the map formats carry positions: 1e-9 degree is under 1/270 of
// the point data file's unit, so that a position read back rounds to the very count it came
// from, and a memory point file's 250ths of a second (never within 1/250 of a half count)
// round as the direct conversion rounds them.
std::string MapDegreesText(double degrees);

// The point data file's unit, 1/2048 arc-second, per degree.
inline constexpr double kFineCountsPerDegree = 2048.0 * 3600.0;

// A count of 1/2048 arc-second, rounded to the nearest whole count, as the 32-bit unsigned
// field stores it; nothing when it does not fit (negative, beyond 2^32 - 1, or not a number).
std::optional<std::uint32_t> StoredFineCount(double fineCount);

} // namespace tavrik

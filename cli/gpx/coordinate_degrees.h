#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavrik {

// A point data file coordinate, an unsigned count of 1/2048 arc-second, in decimal degrees:
// count / (2048 * 3600), one correctly rounded division.
double FineCountToDegrees(std::uint32_t fineCount);

// A memory point file coordinate as its DMS text "DDD.MM.SS.mmm" in decimal degrees.
//
// The text: position 0 the hundreds digit of the degrees or a space, two digits of degrees,
// a period, two digits of minutes (below 60), a period, two digits of seconds (below 60), a
// period, then three digits of milliseconds, or four (1000 to 1020, from the file's fraction
// bytes 250 to 255). The text is read exactly as written: the whole value is counted in
// milliseconds of arc, which hold the file's 1/250-second steps without loss, and divided once
// by 3600000. Four-digit milliseconds count as more than a second here, as the memory file
// means them (the point data file converter reads only their first three digits).
//
// Position 0 may also be ':' or ';', which the text form uses for 10 and 11 hundreds; such a
// value (1000 degrees or more) comes back as it is, and the GPX writer leaves it out as out of
// range. Any other text gives std::nullopt.
std::optional<double> DmsTextToDegrees(std::string_view dmsText);

} // namespace tavrik

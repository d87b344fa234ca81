#pragma once

#include <cstdint>
#include <string>

namespace tavrik::fuzz {

// What parsing the DMS text of the packed seconds value `packed` gives, worked out from the
// fields of the value rather than from the text: whole seconds times 2048 plus the rounded
// fraction, modulo 2^32. A four-digit millisecond text (fraction byte 250 or more) is read by
// its first three digits, and 1000 degrees or more put a non-digit in position 0, read as 0.
inline std::uint32_t ExpectedFineCount(std::uint32_t packed)
{
    const std::uint32_t seconds = packed >> 8;
    const std::uint32_t fraction = packed & 0xFF;
    const std::uint32_t degrees = seconds / 3600;
    const std::uint32_t readDegrees = degrees < 1000 ? degrees : 0;
    const std::uint32_t millisText = fraction * 4;
    const std::uint32_t millis = millisText < 1000 ? millisText : millisText / 10;
    const std::uint32_t whole = (readDegrees * 3600 + seconds % 3600) * 2048u;
    const std::uint32_t scaled = millis * 2048;
    return whole + scaled / 1000 + (scaled % 1000 >= 500 ? 1 : 0);
}

// The shape every DMS text has: "DDD.MM.SS.mmm", one more digit for a fraction byte of 250 or more.
inline bool HasDmsShape(const std::string& text, std::uint32_t packed)
{
    const std::size_t expectedLength = (packed & 0xFF) >= 250 ? 14 : 13;
    if (text.size() != expectedLength || text[3] != '.' || text[6] != '.' || text[9] != '.') return false;
    for (std::size_t k : {1, 2, 4, 5, 7, 8})
        if (text[k] < '0' || text[k] > '9') return false;
    for (std::size_t k = 10; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    return true;
}

} // namespace tavrik::fuzz

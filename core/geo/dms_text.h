#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrik {

// A stored memory coordinate (4 bytes, big-endian V) to the packed seconds value
// P = ((V >> 10) << 8) | b3: whole arc-seconds in bits 31..8, the fraction byte
// (steps of 1/250 s) in bits 7..0.
std::uint32_t DecodeMemCoordinate(const std::uint8_t bytes[4]);

// P as DMS text "DDD.MM.SS.mmm": 13 characters, 14 when the fraction byte is 250 or more.
// The hundreds digit is a space below 100 degrees; from 1000 degrees on it is the character
// after '9' (':' for 10, ';' for 11), which the parser reads as 0 degrees.
std::string FormatDmsText(std::uint32_t packedSeconds);

// DMS text to a count of 1/2048 arc-second, modulo 2^32.
std::uint32_t ParseDmsText(std::string_view text);

} // namespace tavrik

/*
 * Builds the pieces of messages about name units: a character with its source bytes and its stored
 * unit in hex, and the shared wording for units outside the standard rows.
 */
#include "core/text/name_unit_notes.h"

#include <cstdio>

#include "core/text/name_transcoding.h"
#include "core/points/point_fields.h"
#include "core/text/text_escape.h"

namespace tavrik {

namespace {

std::string HexPair(std::uint8_t first, std::uint8_t second)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X %02X", first, second);
    return text;
}

} // namespace

std::string UnitNote(std::string_view character, std::string_view source, std::uint8_t first, std::uint8_t second)
{
    std::string note = "「" + VisibleText(character) + "」(";
    for (const char c : source) {
        char hex[4];
        // The cast keeps a byte such as 0x96 from printing as FFFFFF96 where char is signed; two
        // digits, a space and the 0 fill the buffer exactly.
        std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(c));
        note += hex;
    }
    if (!source.empty()) note += "→ ";
    return note + HexPair(first, second) + ")";
}

std::string NonStandardUnitText()
{
    return "は JIS X 0208 の " + RangeText(1, kJisLastStandardRow) + " 区にない符号で、機器で表示できないことがあります";
}

} // namespace tavrik

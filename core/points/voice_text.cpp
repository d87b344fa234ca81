/*
 * Names a voice code by a linear search of the voice table, falling back to its hexadecimal form.
 */
#include "core/points/voice_text.h"

#include <cstdio>

#include "core/points/voice_table.h"

namespace tavrik {

std::string VoiceText(std::uint16_t code)
{
    for (const VoiceRow& row : VoiceTable())
        if (row.code == code) return std::string(row.text);
    // Six characters such as 0x87E0 and the terminating 0 need seven bytes.
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", code);
    return hex;
}

} // namespace tavrik

#pragma once

#include <cstdint>
#include <string>

namespace tavrik {

// The list text of the voice table row with this code, or the code in hexadecimal ("0x1234")
// when no row has it.
std::string VoiceText(std::uint16_t code);

} // namespace tavrik

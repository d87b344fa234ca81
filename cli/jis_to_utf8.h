#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tavrik::cli {

// The name field of a point record in UTF-8. The name ends at its first 0 byte or at the end
// of the field; it is a string of two-byte units: FF c for the ASCII character c, otherwise a
// JIS X 0208 pair. A unit that does not decode, or a lone last byte, is shown as "\xNN" bytes.
std::string JisNameToUtf8(std::span<const std::uint8_t> nameField);

} // namespace tavrik::cli

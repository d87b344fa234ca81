#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrik::testing {

// Writes 8-bit RGB pixels (rows top to bottom, 3 bytes a pixel) as an uncompressed PNG file;
// false when the file cannot be written.
bool WritePng(const std::wstring& path, int width, int height, const std::vector<std::uint8_t>& rgb);

} // namespace tavrik::testing

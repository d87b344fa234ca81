#pragma once

#include <cstddef>
#include <string_view>

namespace tavrik {

// True when the byte at `index` is the first byte of a code-page-932 double-byte character,
// judged by scanning `text` from its start (a lead byte takes the next byte along).
bool IsCp932LeadAt(std::string_view text, std::size_t index);

} // namespace tavrik

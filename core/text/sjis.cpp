/*
 * Tells lead bytes from trail bytes, whose values overlap, by stepping through the text from its
 * start.
 */
#include "core/text/sjis.h"

#include "platform/path_split.h"

namespace tavrik {

bool IsCp932LeadAt(std::string_view text, std::size_t index)
{
    std::size_t k = 0;
    while (k < index) k += IsCp932LeadByte(static_cast<unsigned char>(text[k])) ? 2 : 1;
    // `k` jumps past `index` when that byte is a trail byte.
    return k == index && index < text.size() && IsCp932LeadByte(static_cast<unsigned char>(text[index]));
}

} // namespace tavrik

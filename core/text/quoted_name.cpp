/*
 * Shortens text for messages by walking it character by character, so the cut never splits a valid
 * UTF-8 sequence.
 */
#include "core/text/quoted_name.h"

#include "core/text/utf8.h"

namespace tavrik {

std::string CutForMessage(std::string_view text)
{
    std::size_t offset = 0;
    for (std::size_t characters = 0; offset < text.size() && characters < kQuotedNameCharacters; ++characters) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(text, offset, c);
        offset += length == 0 ? 1 : length;
    }
    std::string cut(text.substr(0, offset));
    // Exactly 60 characters leave offset at the end: no mark.
    if (offset < text.size()) cut += "…";
    return cut;
}

std::string QuotedName(std::string_view name) { return "「" + CutForMessage(name) + "」"; }

} // namespace tavrik

/*
 * Quotes a name for a message, cutting a long one after a whole character.
 */
#include "core/text/quoted_name.h"

#include "core/text/utf8.h"

namespace tavrik {

std::string QuotedName(std::string_view name)
{
    std::size_t offset = 0;
    for (std::size_t characters = 0; offset < name.size() && characters < kQuotedNameCharacters; ++characters) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(name, offset, c);
        offset += length == 0 ? 1 : length;
    }
    std::string text = "「";
    text += name.substr(0, offset);
    // A name of exactly 60 characters leaves `offset` at its end and gets no "…".
    if (offset < name.size()) text += "…";
    return text + "」";
}

} // namespace tavrik

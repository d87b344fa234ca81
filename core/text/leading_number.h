#pragma once

#include <string_view>

namespace tavrik {

// The value C's `atol` reads from the start of a text: leading white space, an optional sign,
// then the leading digits; 0 when there are none. Wraps instead of overflowing. Inline: the
// coordinate parser calls it four times for every coordinate.
inline long LeadingNumber(std::string_view text)
{
    std::size_t k = 0;
    while (k < text.size() && (text[k] == ' ' || (text[k] >= '\t' && text[k] <= '\r'))) ++k;
    bool negative = false;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
    unsigned long value = 0;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
        value = value * 10 + static_cast<unsigned long>(text[k] - '0');
    return static_cast<long>(negative ? 0ul - value : value);
}

} // namespace tavrik

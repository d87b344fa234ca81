/*
 * Builds grouped decimal text from std::to_string's digits.
 */
#include "core/text/count_text.h"

namespace tavrik {

std::string CountText(std::size_t count)
{
    const std::string digits = std::to_string(count);
    std::string text;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // For 1234567, commas precede k = 1 and 4.
        if (k > 0 && (digits.size() - k) % 3 == 0) text += ',';
        text += digits[k];
    }
    return text;
}

} // namespace tavrik

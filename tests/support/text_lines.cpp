/*
 * Splits text at '\n' alone, so a '\r' stays in its line.
 */
#include "tests/support/text_lines.h"

namespace tavrik::testing {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // After a final break `start` equals the size, so "a\n" gives one line, and empty text none.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace tavrik::testing

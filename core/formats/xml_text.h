#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrik {

// Appends UTF-8 text as XML character data or attribute value: & < > " ' escaped, a carriage
// return as a character reference so that readers keep it, and every byte that is not valid
// UTF-8 and every character XML 1.0 does not allow (control characters other than tab, line
// feed and carriage return, U+FFFE, U+FFFF) as U+FFFD.
void AppendXmlEscaped(std::string& out, std::string_view text);

// How much of an element's text the readers keep: far more than any name, time or number, so
// that an element of megabytes of text does not cost its size again.
inline constexpr std::size_t kFieldTextLimit = 4096;

// An element's text as a reader takes it, piece by piece: its first kFieldTextLimit bytes, cut
// before a UTF-8 character rather than inside it; what follows is dropped.
class CFieldText {
public:
    void Clear()
    {
        text.clear();
        full = false;
    }
    void Append(std::string_view piece);
    const std::string& Text() const { return text; }

private:
    std::string text;
    bool full = false;
};

} // namespace tavrik

#pragma once

#include <string>
#include <string_view>

namespace tavrik {

// The letter case of ASCII letters, byte by byte: every other byte stays as it is, so that the
// bytes of UTF-8 and of code page 932 (whose second bytes include ASCII letters) are never
// touched, and nothing depends on the locale. Extensions, option values, encoding names and
// the keys of name fields are compared this way.

constexpr char AsciiLowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) c = AsciiLowerChar(c);
    return lower;
}

constexpr bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (AsciiLowerChar(a[k]) != AsciiLowerChar(b[k])) return false;
    return true;
}

} // namespace tavrik

#include "core/geo/dms_text.h"

#include <array>

#include "core/formats/big_endian.h"
#include "core/text/leading_number.h"

namespace tavrik {

namespace {

// The parser looks at no more than this many characters of its text.
constexpr std::size_t kParseLimit = 32;
// The token separators: apostrophe, space, comma, period, slash, tab, newline. A table, as the
// parser looks up every character of two coordinates per point.
constexpr std::array<bool, 256> kIsSeparator = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("' ,./\t\n")) table[c] = true;
    return table;
}();

bool IsSeparator(char c) { return kIsSeparator[static_cast<unsigned char>(c)]; }

} // namespace

std::uint32_t DecodeMemCoordinate(const std::uint8_t bytes[4])
{
    const std::uint32_t stored = LoadBigEndian32(bytes);
    return ((stored >> 10) << 8) | bytes[3];
}

std::string FormatDmsText(std::uint32_t packedSeconds)
{
    const std::uint32_t seconds = packedSeconds >> 8;
    const std::uint32_t milliseconds = (packedSeconds & 0xFF) * 4; // 0..1020
    const std::uint32_t degrees = seconds / 3600;
    const std::uint32_t rest = seconds % 3600;
    const auto digit = [](std::uint32_t value) { return static_cast<char>('0' + value % 10); };

    // Written digit by digit: this runs twice for every point converted.
    char text[14];
    std::size_t n = 0;
    // Position 0 is '0' + degrees / 100, a space when that is 0; past 999 degrees it runs on to
    // ':' and ';', which the parser reads as no number at all.
    text[n++] = degrees / 100 == 0 ? ' ' : static_cast<char>('0' + degrees / 100);
    text[n++] = digit(degrees / 10);
    text[n++] = digit(degrees);
    text[n++] = '.';
    text[n++] = digit(rest / 600);
    text[n++] = digit(rest / 60);
    text[n++] = '.';
    text[n++] = digit(rest % 60 / 10);
    text[n++] = digit(rest % 60);
    text[n++] = '.';
    if (milliseconds >= 1000) text[n++] = '1'; // "%03d" of 1000..1020
    text[n++] = digit(milliseconds / 100);
    text[n++] = digit(milliseconds / 10);
    text[n++] = digit(milliseconds);
    return std::string(text, n);
}

std::uint32_t ParseDmsText(std::string_view text)
{
    text = text.substr(0, kParseLimit);
    std::string_view tokens[4];
    std::size_t found = 0;
    std::size_t k = 0;
    while (found < 4) {
        while (k < text.size() && IsSeparator(text[k])) ++k;
        if (k >= text.size()) break;
        const std::size_t start = k;
        while (k < text.size() && !IsSeparator(text[k])) ++k;
        tokens[found++] = text.substr(start, k - start);
    }

    const long degrees = LeadingNumber(tokens[0]);
    const long minutes = LeadingNumber(tokens[1]);
    const long seconds = LeadingNumber(tokens[2]);
    // The fourth token holds the first digits after a decimal point: "5" is 500 ms, "1020" is 102.
    char millisText[4] = "000";
    for (std::size_t d = 0; d < 3 && d < tokens[3].size(); ++d) millisText[d] = tokens[3][d];
    const long milliseconds = LeadingNumber(std::string_view(millisText, 3));

    // Modulo 2^32 throughout, as the file's unsigned 32-bit field holds it.
    const std::uint32_t whole = (static_cast<std::uint32_t>(degrees) * 3600u + static_cast<std::uint32_t>(minutes) * 60u +
                                 static_cast<std::uint32_t>(seconds)) * 2048u;
    // Rounds half up; a signed token ("-5") keeps the signed arithmetic it would have in C.
    const long long scaled = static_cast<long long>(milliseconds) * 2048;
    const long long frac = scaled / 1000 + (scaled % 1000 >= 500 ? 1 : 0);
    return whole + static_cast<std::uint32_t>(frac);
}

} // namespace tavrik

/*
 * Reads typed coordinates, single or as a latitude and longitude pair, into signed decimal
 * degrees. A pair is split at its one separator and each half is tried first as plain decimal
 * degrees, then as degrees, minutes and seconds. The second reading runs a scanner from left to
 * right, which drops what it has recognised, and succeeds only when nothing is left over.
 */
#include "core/geo/dms_degrees_text.h"

#include <array>
#include <charconv>

#include "core/points/point_fields.h"

namespace tavrik {

namespace {

struct Hemisphere {
    std::string_view text;
    CoordinateAxis axis;
    double sign;
};

// Written before the number; the letters also after it.
constexpr std::array<Hemisphere, 4> kHemisphereWords = {{
    {"北緯", CoordinateAxis::latitude, 1.0},
    {"南緯", CoordinateAxis::latitude, -1.0},
    {"東経", CoordinateAxis::longitude, 1.0},
    {"西経", CoordinateAxis::longitude, -1.0},
}};

std::optional<Hemisphere> HemisphereLetter(char c)
{
    switch (c) {
    case 'N': case 'n': return Hemisphere{"N", CoordinateAxis::latitude, 1.0};
    case 'S': case 's': return Hemisphere{"S", CoordinateAxis::latitude, -1.0};
    case 'E': case 'e': return Hemisphere{"E", CoordinateAxis::longitude, 1.0};
    case 'W': case 'w': return Hemisphere{"W", CoordinateAxis::longitude, -1.0};
    default: return std::nullopt;
    }
}

// The marks that end a part: 0 degrees, 1 minutes, 2 seconds. Two apostrophes are seconds, so
// they are looked at before one.
struct PartMark {
    std::string_view text;
    int part;
};
constexpr std::array<PartMark, 13> kPartMarks = {{
    {"''", 2}, {"\"", 2}, {"″", 2}, {"”", 2}, {"秒", 2},
    {"'", 1},  {"′", 1},  {"’", 1},  {"分", 1},
    {"°", 0},  {"º", 0},  {"˚", 0},  {"度", 0},
}};

// The unread text is a view into the caller's, shortened from the front. A Take method that finds
// no match leaves it untouched, so alternatives can be tried in turn.
class CCoordinateScanner {
public:
    explicit CCoordinateScanner(std::string_view text) : rest(text) {}

    void SkipBlanks()
    {
        for (;;) {
            if (rest.starts_with(' ') || rest.starts_with('\t')) rest.remove_prefix(1);
            else if (rest.starts_with("\u3000")) rest.remove_prefix(3); // the ideographic space
            else return;
        }
    }

    bool Take(std::string_view word)
    {
        if (!rest.starts_with(word)) return false;
        rest.remove_prefix(word.size());
        return true;
    }

    // The words are looked for only when `wordsToo` is set, as they may stand before the number
    // but not after it.
    std::optional<Hemisphere> TakeHemisphere(bool wordsToo)
    {
        if (wordsToo)
            for (const Hemisphere& h : kHemisphereWords)
                if (Take(h.text)) return h;
        if (rest.empty()) return std::nullopt;
        const std::optional<Hemisphere> letter = HemisphereLetter(rest.front());
        if (letter) rest.remove_prefix(1);
        return letter;
    }

    // Digits with an optional fraction; `hasFraction` tells which.
    std::optional<double> TakeNumber(bool& hasFraction)
    {
        std::size_t k = 0;
        while (k < rest.size() && rest[k] >= '0' && rest[k] <= '9') ++k;
        const std::size_t whole = k;
        hasFraction = k < rest.size() && rest[k] == '.';
        if (hasFraction) {
            ++k;
            const std::size_t start = k;
            while (k < rest.size() && rest[k] >= '0' && rest[k] <= '9') ++k;
            // A point needs digits on both sides: "35." fails here and ".5" at the next check.
            if (k == start) return std::nullopt;
        }
        if (whole == 0) return std::nullopt;
        double value = 0.0;
        // The range ends after the digits, so the E of "139E" is left for the hemisphere and is
        // not read as an exponent. A number too large for a double is refused.
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + k, value);
        if (error != std::errc() || end != rest.data() + k) return std::nullopt;
        rest.remove_prefix(k);
        return value;
    }

    std::optional<int> TakePartMark()
    {
        for (const PartMark& mark : kPartMarks)
            if (Take(mark.text)) return mark.part;
        return std::nullopt;
    }

    bool AtEnd() const { return rest.empty(); }
    bool StartsWithDigit() const { return !rest.empty() && rest.front() >= '0' && rest.front() <= '9'; }

private:
    std::string_view rest;
};

// Traced for "35°39'29.1"N": the loop fills parts with 35, 39 and 29.1, the N after them gives the
// sign, and the result is 35 + 0.65 + 0.00808 = 35.65808.
std::optional<double> ParseDms(std::string_view text, CoordinateAxis axis)
{
    CCoordinateScanner scan(text);
    scan.SkipBlanks();
    std::optional<Hemisphere> hemisphere = scan.TakeHemisphere(true);
    scan.SkipBlanks();
    double sign = 1.0;
    // After a leading hemisphere a sign is not consumed, so "N-35" fails when the number is read.
    if (!hemisphere) {
        if (scan.Take("-")) sign = -1.0;
        else scan.Take("+");
    }

    std::array<double, 3> parts{};
    int count = 0;
    bool lastHadFraction = false;
    for (;;) {
        // Checked on each further round, so it refuses a fourth part and any part after a
        // fraction, as in "35.5:30".
        if (count == 3 || lastHadFraction) return std::nullopt;
        const std::optional<double> value = scan.TakeNumber(lastHadFraction);
        if (!value) return std::nullopt;
        parts[static_cast<std::size_t>(count)] = *value;
        scan.SkipBlanks();
        // A mark must fit the part just read: in "35°29"" the seconds mark (2) meets count 1 and
        // the text is refused. A missing mark is accepted, so "35 39 29.1" reads as three parts.
        if (const std::optional<int> mark = scan.TakePartMark(); mark && *mark != count) return std::nullopt;
        ++count;
        scan.SkipBlanks();
        // A colon promises another part, so "35:39:" fails on the next round for want of a number.
        if (scan.Take(":")) {
            scan.SkipBlanks();
            continue;
        }
        if (!scan.StartsWithDigit()) break;
    }
    // Skipped when a hemisphere came first, so the second letter of "N35N" stays unread and fails
    // the end check.
    if (!hemisphere) {
        hemisphere = scan.TakeHemisphere(false);
        if (hemisphere && sign < 0) return std::nullopt;
        scan.SkipBlanks();
    }
    if (!scan.AtEnd()) return std::nullopt;
    if (hemisphere) {
        if (hemisphere->axis != axis) return std::nullopt;
        sign = hemisphere->sign;
    }
    // Parts that were not given are 0 and pass. The degrees have no bound here.
    if (parts[1] >= 60.0 || parts[2] >= 60.0) return std::nullopt;
    // The sign is kept apart from the parts and applied to their sum; "-0°30'" would otherwise
    // lose it with the zero degrees and not give -0.5.
    return sign * (parts[0] + parts[1] / 60.0 + parts[2] / 3600.0);
}

} // namespace

std::optional<double> ParseCoordinateText(std::string_view text, CoordinateAxis axis)
{
    // The axis plays no part for plain degrees, which name no hemisphere.
    if (const std::optional<double> degrees = ParseDegreesText(text)) return degrees;
    return ParseDms(text, axis);
}

std::optional<LatLon> ParsePositionText(std::string_view text)
{
    constexpr std::array<std::string_view, 3> kSeparators = {",", "，", "、"};
    std::size_t at = std::string_view::npos;
    std::size_t length = 0;
    for (const std::string_view separator : kSeparators) {
        const std::size_t found = text.find(separator);
        if (found == std::string_view::npos) continue;
        // The first test catches two different separators, the second a repeated one, so
        // "35,39,139" is refused rather than split at a guess.
        if (at != std::string_view::npos || text.find(separator, found + separator.size()) != std::string_view::npos)
            return std::nullopt; // more than one separator
        at = found;
        length = separator.size();
    }
    if (at == std::string_view::npos) return std::nullopt;
    const std::optional<double> lat = ParseCoordinateText(text.substr(0, at), CoordinateAxis::latitude);
    const std::optional<double> lon = ParseCoordinateText(text.substr(at + length), CoordinateAxis::longitude);
    if (!lat || !lon) return std::nullopt;
    return LatLon{*lat, *lon};
}

} // namespace tavrik

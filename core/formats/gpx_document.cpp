/*
 * Builds a GPX document as one string: head, a <wpt> for each point with a writable position,
 * tail. Times are checked against the calendar and written without an offset. Texts go through a
 * strict UTF-8 decoder, and what it refuses or XML forbids becomes U+FFFD, so bad input bytes
 * cannot make the document ill-formed. Points left out are reported by their index in the input.
 */
#include "core/formats/gpx_document.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/geo/coordinate_degrees.h"

namespace tavrik {

namespace {

constexpr std::string_view kGpxHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"Tavrik\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
constexpr std::string_view kGpxTail = "</gpx>\n";
constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD"; // U+FFFD

bool IsWritablePosition(double lat, double lon)
{
    // The negated comparisons also catch NaN.
    return std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0;
}

// The test is on the formatted text because rounding can bring a value below 180 up to it:
// 179.99999996 at seven decimals reads 180.0000000 and becomes -180.0000000.
std::string FormatLongitude(double lon)
{
    std::string text = DegreesText(lon);
    if (text == "180.0000000") {
        text.insert(0, 1, '-');
    }
    return text;
}

bool IsLeapYear(int year)
{
    // 2000 is a leap year by the last test, 1900 is none, and 2024 passes the first.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsRealTime(const GpxTime& t)
{
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 0 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1) {
        return false;
    }
    // The month has passed its range check by now, which the array index relies on. February 2024
    // gets 28 + 1 = 29 days.
    const int days = kDaysInMonth[t.month - 1] + (t.month == 2 && IsLeapYear(t.year) ? 1 : 0);
    return t.day <= days && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
           t.second >= 0 && t.second <= 59;
}

std::string FormatTime(const GpxTime& t)
{
    // Callers check IsRealTime first, so the year has at most four digits and the text takes 19
    // characters and the terminator.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buffer;
}

// Length of the well-formed UTF-8 sequence at the start of `s` and its code point, or 0 when
// the bytes there do not form one (overlong forms, surrogates and values above U+10FFFF
// included).
std::size_t DecodeUtf8(std::string_view s, char32_t& cp)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    // `s` must not be empty; the loop in AppendEscaped sees to that.
    const std::uint8_t b0 = byte(0);
    std::size_t length;
    char32_t minimum;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        // Continuation bytes, C0 and C1 (which could only begin overlong forms) and F5 upwards
        // cannot start a sequence.
        return 0;
    }
    if (s.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 << 6 | 0x29 gives
        // U+00E9.
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Catches what the byte patterns let through: E0 80 80 decodes to 0, below the minimum 0x800,
    // and ED A0 80 to the surrogate D800.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool IsXmlChar(char32_t cp)
{
    return cp == 0x09 || cp == 0x0A || cp == 0x0D || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

void AppendEscaped(std::string& out, std::string_view text)
{
    while (!text.empty()) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(text, cp);
        if (length == 0) {
            out += kReplacementChar;
            // Only one byte is dropped, so a valid character right after a broken start survives:
            // E3 41 gives U+FFFD and then "A".
            text.remove_prefix(1);
            continue;
        }
        switch (cp) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        // XML parsers turn a literal carriage return into a line feed, but leave a character
        // reference alone.
        case '\r': out += "&#13;"; break;
        default:
            if (IsXmlChar(cp)) {
                out += text.substr(0, length);
            } else {
                out += kReplacementChar;
            }
        }
        text.remove_prefix(length);
    }
}

void AppendElement(std::string& out, std::string_view tag, std::string_view text)
{
    out += "    <";
    out += tag;
    out += '>';
    AppendEscaped(out, text);
    out += "</";
    out += tag;
    out += ">\n";
}

void AppendWaypoint(std::string& out, const GpxWaypoint& w)
{
    out += "  <wpt lat=\"";
    out += DegreesText(w.lat);
    out += "\" lon=\"";
    out += FormatLongitude(w.lon);
    out += "\">\n";
    // A time that is not real is dropped without a report; the point itself is still written.
    if (w.time && IsRealTime(*w.time)) {
        AppendElement(out, "time", FormatTime(*w.time));
    }
    if (!w.name.empty()) {
        AppendElement(out, "name", w.name);
    }
    if (w.desc) {
        AppendElement(out, "desc", *w.desc);
    }
    if (w.sym) {
        AppendElement(out, "sym", *w.sym);
    }
    out += "  </wpt>\n";
}

} // namespace

GpxDocument BuildGpxDocument(std::span<const GpxWaypoint> points)
{
    GpxDocument doc;
    doc.text += kGpxHead;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (IsWritablePosition(points[i].lat, points[i].lon)) {
            AppendWaypoint(doc.text, points[i]);
        } else {
            doc.skipped.push_back(i);
        }
    }
    doc.text += kGpxTail;
    return doc;
}

} // namespace tavrik

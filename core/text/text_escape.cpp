/*
 * Makes text fit to show or store by escaping what is not plainly visible. VisibleText and
 * JsonString walk the input one UTF-8 sequence at a time, ask IsHiddenCharacter about the decoded
 * character, and step over a malformed byte singly so that decoding resumes at the very next one.
 * They differ in the escapes: byte by byte for the terminal, by code point for JSON. HexBytes
 * treats its input as raw bytes and decodes nothing.
 */
#include "core/text/text_escape.h"

#include <algorithm>
#include <cstdio>

namespace tavrik {

namespace {

// The length of the valid UTF-8 sequence starting at `index`, 0 when the byte there starts none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t index)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(index);
    if (first < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80; // bounds of the second byte, excluding overlong forms and surrogates
    unsigned char high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be overlong (E0 80 80 would give 0), and after ED
        // one above 9F would give a surrogate (ED A0 80 is U+D800).
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;
        // F4 90 80 80 would already be U+110000, past the last code point.
        if (first == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (index + length > text.size()) return 0;
    if (byte(index + 1) < low || byte(index + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(index + k) < 0x80 || byte(index + k) > 0xBF) return 0;
    return length;
}

} // namespace

bool IsHiddenCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

std::string VisibleText(std::string_view text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        // C1 controls (U+0080..U+009F) steer some terminals just as C0 ones do, and U+202E
        // turns the rest of the line around.
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(text, i, c);
        if (length == 0 || IsHiddenCharacter(c)) {
            // Each byte of a hidden character is shown, so U+202E becomes \xE2\x80\xAE; a
            // malformed byte has length 0 and counts as one, which keeps the loop moving.
            for (std::size_t k = 0; k < std::max<std::size_t>(length, 1); ++k)
                shown += HexByteText(static_cast<unsigned char>(text[i + k]));
            i += std::max<std::size_t>(length, 1);
            continue;
        }
        shown.append(text.substr(i, length));
        i += length;
    }
    return shown;
}

std::string JsonString(std::string_view text)
{
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            json += "\\" + HexByteText(byte); // "\\xNN" in the document
            ++i;
            continue;
        }
        char32_t c = 0;
        // The result needs no test: Utf8SequenceLength has just accepted these bytes, and both
        // functions accept the same sequences.
        DecodeUtf8At(text, i, c);
        if (length > 1 && IsHiddenCharacter(c)) {
            // The highest hidden character is U+FEFF, so four digits always suffice and six
            // characters plus the terminator fill the buffer.
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            json += escape;
        } else if (length > 1) {
            json.append(text.substr(i, length));
        } else if (byte == '"') {
            json += "\\\"";
        } else if (byte == '\\') {
            json += "\\\\";
        } else if (byte == '\n') {
            json += "\\n";
        } else if (byte == '\r') {
            json += "\\r";
        } else if (byte == '\t') {
            json += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04X", byte);
            json += escape;
        } else {
            json += static_cast<char>(byte);
        }
        i += length;
    }
    return json + "\"";
}

std::string HexBytes(std::string_view bytes)
{
    std::string hex;
    for (const char c : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(c));
        hex += pair;
    }
    return hex;
}

} // namespace tavrik

/*
 * Escapes text for XML output and caps the element text taken in on reading. The escaper decodes
 * one character at a time and picks its form by code point; the field buffer takes pieces until
 * one does not fit, then ignores the rest until it is cleared.
 */
#include "core/formats/xml_text.h"

#include <cstdio>

#include "core/text/text_escape.h"
#include "core/text/utf8.h"

namespace tavrik {

namespace {

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD"; // U+FFFD

bool IsXmlChar(char32_t cp)
{
    return cp == 0x09 || cp == 0x0A || cp == 0x0D || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

} // namespace

void AppendXmlEscaped(std::string& out, std::string_view text)
{
    for (std::size_t k = 0; k < text.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8At(text, k, cp);
        // Moving on by one byte, not by a whole sequence, keeps a valid character that follows a
        // stray byte.
        if (length == 0) {
            out += kReplacementChar;
            ++k;
            continue;
        }
        switch (cp) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\r': out += "&#13;"; break;
        default:
            // Tab and line feed fail the 0x20 test, so they are copied as they are.
            if (IsXmlChar(cp) && cp >= 0x20 && IsHiddenCharacter(cp)) {
                // Kept as a reference, which reads back as the same character but shows as
                // what it is wherever the document is looked at.
                char reference[16];
                std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(cp));
                out += reference;
            } else if (IsXmlChar(cp)) {
                out += text.substr(k, length);
            } else {
                out += kReplacementChar;
            }
        }
        k += length;
    }
}

void CFieldText::Append(std::string_view piece)
{
    // Once a piece has been cut, a later short one could still fit and would join the text across
    // the gap.
    if (full) return;
    if (text.size() + piece.size() <= kFieldTextLimit) {
        text += piece;
        return;
    }
    // With 4094 bytes held and a three-byte character next, cut starts at 2, steps back over the
    // continuation bytes to 0, and nothing is added.
    std::size_t cut = kFieldTextLimit - text.size();
    while (cut > 0 && (static_cast<unsigned char>(piece[cut]) & 0xC0) == 0x80) --cut;
    text.append(piece.substr(0, cut));
    full = true;
}

} // namespace tavrik

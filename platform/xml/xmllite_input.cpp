/*
 * Hands a document to its reader in pieces pulled through Next(), an empty piece being the end.
 * The checked document gathers raw bytes with Fill(), and Step() moves them on one character or
 * marker at a time, following its place in the markup to know where a character may become a
 * reference. The first fault ends the output for good, after what came before it has been handed
 * over.
 */
#include "platform/xml/xmllite_input.h"

#include <array>
#include <cstdio>

#include "core/text/utf8.h"
#include "platform/ascii_case.h"

namespace tavrik {

namespace {

constexpr std::size_t kSlice = 64 * 1024;

// The entities XML defines without a document type.
constexpr std::array<std::string_view, 5> kPredefinedEntities = {"amp", "lt", "gt", "quot", "apos"};

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsDigitOf(char c, int base)
{
    if (c >= '0' && c <= '9') return true;
    return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

} // namespace

bool DeclaresUtf8(std::string_view document)
{
    if (document.starts_with("\xFF\xFE") || document.starts_with("\xFE\xFF")) return false;
    document = WithoutUtf8ByteOrderMark(document);
    if (!document.starts_with("<?xml")) return true;
    const std::string_view declaration = document.substr(0, document.find("?>"));
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return true;
    const std::size_t start = declaration.find_first_of("\"'", at);
    if (start == std::string_view::npos) return false;
    const std::size_t end = declaration.find(declaration[start], start + 1);
    if (end == std::string_view::npos) return false;
    const std::string name = AsciiLower(declaration.substr(start + 1, end - start - 1));
    return name == "utf-8" || name == "utf8";
}

std::string_view CSlicedDocument::Next()
{
    // substr stops at the end: 150000 bytes go out as 65536, 65536 and 18928, then as empty
    // pieces.
    const std::string_view piece = rest.substr(0, kSlice);
    rest.remove_prefix(piece.size());
    return piece;
}

std::string_view CFirstPieceAgain::Next()
{
    // The constructor has already pulled the first piece, so it must go out before the source is
    // asked again, or the document would lose its beginning.
    if (given) return source.Next();
    given = true;
    return first;
}

std::string_view CCheckedUtf8Document::Next()
{
    // The piece given last time is a view of this string and ends here.
    out.clear();
    while (!fault && out.size() < kOut && Fill()) {
        if (first) {
            first = false;
            if (std::string_view(buffer).substr(at).starts_with(kUtf8ByteOrderMark)) at += kUtf8ByteOrderMark.size();
            // Back to the condition, since a document of the mark alone leaves no byte for Step()
            // to read.
            continue;
        }
        if (!Step()) break;
    }
    return out;
}

// Makes kLookahead bytes lie ahead in the buffer, or all that is left; false when none is.
bool CCheckedUtf8Document::Fill()
{
    // Pieces may cut a character or a marker such as "<![CDATA[" in two; joining them here lets
    // Step() see it whole.
    while (!ended && buffer.size() - at < kLookahead) {
        buffer.erase(0, at);
        at = 0;
        const std::string_view piece = source.Next();
        if (piece.empty()) ended = true;
        buffer.append(piece);
    }
    return at < buffer.size();
}

bool CCheckedUtf8Document::Refuse(XmlFault found)
{
    // The offending bytes are not taken, and the kept fault makes later calls of Next() give empty
    // pieces.
    fault = Found{found, line};
    return false;
}

// Takes one character, or one marker of a place; false at a fault.
bool CCheckedUtf8Document::Step()
{
    const std::string_view rest = std::string_view(buffer).substr(at);
    const auto byte = static_cast<unsigned char>(rest[0]);
    if (byte >= 0x80) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8At(rest, 0, c);
        if (length == 0) return Refuse(XmlFault::encoding);
        // Wine's XmlLite cuts a reference beyond the basic plane to 16 bits: those characters
        // keep their bytes.
        if (c <= 0xFFFF && (place == Place::text || place == Place::value || place == Place::cdata)) {
            char reference[16];
            std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(c));
            // No reference is read inside CDATA: the section ends around it.
            if (place == Place::cdata) out += "]]>";
            out += reference;
            // The place stays cdata, as the input is still in its section: U+6771 there gives
            // "]]>&#x6771;<![CDATA[".
            if (place == Place::cdata) out += "<![CDATA[";
        } else {
            out.append(rest.substr(0, length));
        }
        at += length;
        return true;
    }
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return Refuse(XmlFault::invalidCharacter);
    if (byte == '\n' || (byte == '\r' && (rest.size() < 2 || rest[1] != '\n'))) ++line;
    if (byte == '&' && (place == Place::text || place == Place::value)) return TakeReference(rest);
    std::size_t taken = 1;
    switch (place) {
    case Place::text:
        // An opening is taken whole, so that its own dashes cannot close it: after "<!-->" the
        // comment is still open.
        if (rest.starts_with("<![CDATA[")) place = Place::cdata, taken = 9;
        else if (rest.starts_with("<!--")) place = Place::comment, taken = 4;
        else if (rest.starts_with("<?")) place = Place::instruction, taken = 2;
        else if (byte == '<') place = Place::markup;
        break;
    case Place::markup:
        // Inside a value ">" and the other kind of quote are plain characters, so only the quote
        // kept here leads back to the markup.
        if (byte == '"' || byte == '\'') place = Place::value, quote = rest[0];
        else if (byte == '>') place = Place::text;
        break;
    case Place::value:
        if (rest[0] == quote) place = Place::markup;
        break;
    case Place::cdata:
        if (rest.starts_with("]]>")) place = Place::text, taken = 3;
        break;
    case Place::comment:
        if (rest.starts_with("-->")) place = Place::text, taken = 3;
        break;
    case Place::instruction:
        if (rest.starts_with("?>")) place = Place::text, taken = 2;
        break;
    }
    out.append(rest.substr(0, taken));
    at += taken;
    return true;
}

// A reference, "&amp;" or "&#x6771;", passed on as it is when it is one XML reads.
bool CCheckedUtf8Document::TakeReference(std::string_view rest)
{
    // The ";" must come within the 64 bytes Fill() provides; a longer reference is refused like
    // one that has no end.
    const std::size_t end = rest.substr(0, kLookahead).find(';');
    if (end == std::string_view::npos) return Refuse(XmlFault::syntax);
    const std::string_view inside = rest.substr(1, end - 1);
    if (inside.starts_with('#')) {
        // Only a small x makes it hexadecimal: "&#X41;" is read as decimal and refused at the "X".
        const bool hex = inside.size() > 1 && inside[1] == 'x';
        const std::string_view digits = inside.substr(hex ? 2 : 1);
        const int base = hex ? 16 : 10;
        char32_t value = 0;
        for (const char d : digits) {
            if (!IsDigitOf(d, base)) return Refuse(XmlFault::syntax);
            const int digit = d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10;
            // Stops growing once past 0x10FFFF, so that a long run of digits cannot wrap round to
            // a valid character; "6771" in base 16 goes 0x6, 0x67, 0x677, 0x6771.
            value = value > 0x10FFFF ? value : value * static_cast<char32_t>(base) + static_cast<char32_t>(digit);
        }
        if (digits.empty()) return Refuse(XmlFault::syntax);
        if (!IsXmlChar(value)) return Refuse(XmlFault::invalidCharacter);
    } else {
        bool known = false;
        for (const std::string_view entity : kPredefinedEntities) known = known || inside == entity;
        if (!known) return Refuse(XmlFault::undefinedEntity);
    }
    out.append(rest.substr(0, end + 1));
    at += end + 1;
    return true;
}

} // namespace tavrik

#include "platform/xml/xml_parser.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <exception>
#include <string.h> // strchrnul
#include <memory>
#include <new>
#include <vector>

namespace tavrik {

namespace {

constexpr XML_Char kNamespaceSeparator = '\x01'; // cannot occur in a URI or a name

// The namespace and the local name of an expat name ("URI<separator>local" or "local"),
// found in one pass over the usually long URI.
XmlName SplitName(const XML_Char* name)
{
#if defined(__GLIBC__)
    const XML_Char* const separator = ::strchrnul(name, kNamespaceSeparator);
#else
    const XML_Char* separator = std::strchr(name, kNamespaceSeparator);
    if (separator == nullptr) separator = name + std::strlen(name);
#endif
    const std::string_view before(name, static_cast<std::size_t>(separator - name));
    if (*separator == '\0') return {{}, before};
    return {before, std::string_view(separator + 1)};
}

struct ParseState final : IXmlLocation {
    // `document`: the whole document, whose lines are then counted here; empty for one given in
    // pieces, whose lines expat counts.
    ParseState(XML_Parser parser, IXmlHandler& handler, std::string_view document)
        : parser(parser), handler(handler), document(document), byteLines(!document.empty() && !IsSixteenBit(document))
    {
    }

    // A document in UTF-16 holds line-end bytes inside other characters; expat counts its lines.
    static bool IsSixteenBit(std::string_view d)
    {
        if (d.size() < 2) return false;
        const auto b0 = static_cast<unsigned char>(d[0]);
        const auto b1 = static_cast<unsigned char>(d[1]);
        return b0 == 0 || b1 == 0 || (b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE);
    }

    // The line of the current event, counted here from where the last call stopped: expat's own
    // count steps through every character and its width, several times the cost of a byte search.
    // Counted as expat does: LF, CR and CR LF each end one line.
    int Line() const override
    {
        const XML_Index at = XML_GetCurrentByteIndex(parser);
        if (!byteLines || at < 0 || static_cast<std::size_t>(at) > document.size() || static_cast<std::size_t>(at) < counted)
            return static_cast<int>(XML_GetCurrentLineNumber(parser));
        const char* const begin = document.data() + counted;
        const char* const end = document.data() + at;
        const char* const last = document.data() + document.size();
        for (const char* q = begin; (q = Find(q, end, '\n')) != nullptr; ++q) ++lines;
        for (const char* q = begin; (q = Find(q, end, '\r')) != nullptr; ++q)
            if (q + 1 == last || q[1] != '\n') ++lines; // a CR LF pair is counted at its LF
        counted = static_cast<std::size_t>(at);
        return lines;
    }

    static const char* Find(const char* from, const char* end, char c)
    {
        return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end - from)));
    }

    XML_Parser parser;
    IXmlHandler& handler;
    bool stopped = false;        // no more events go to the handler
    std::exception_ptr thrown;   // by the handler: it must not unwind through expat's C frames
    bool refusedDoctype = false;
    XmlFault beyondBounds = XmlFault::none; // the document passed kMaxXmlDepth or kMaxXmlAttributes
    bool sawElement = false;
    int depth = 0;
    std::vector<XmlAttribute> attributes;
    std::string_view document;
    bool byteLines;                  // lines are counted here rather than by expat
    mutable std::size_t counted = 0; // the bytes Line() has looked through
    mutable int lines = 1;

    void Stop()
    {
        stopped = true;
        XML_StopParser(parser, XML_FALSE);
    }

    // Gives an event to the handler: stops the parse when it returns false or throws.
    template <typename Event>
    void Give(Event event)
    {
        try {
            if (!event()) Stop();
        } catch (...) {
            thrown = std::current_exception();
            Stop();
        }
    }
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& state = *static_cast<ParseState*>(data);
    if (state.stopped) return;
    std::size_t count = 0;
    while (attributes[2 * count] != nullptr) ++count;
    state.sawElement = true;
    if (++state.depth > kMaxXmlDepth || count > static_cast<std::size_t>(kMaxXmlAttributes)) {
        state.beyondBounds = state.depth > kMaxXmlDepth ? XmlFault::tooDeep : XmlFault::tooManyAttributes;
        state.Stop();
        return;
    }
    state.Give([&] {
        state.attributes.clear();
        for (const XML_Char** a = attributes; *a != nullptr; a += 2) state.attributes.push_back({SplitName(a[0]), a[1]});
        return state.handler.StartElement(SplitName(name), state.attributes, state);
    });
}

void XMLCALL OnEnd(void* data, const XML_Char* name)
{
    auto& state = *static_cast<ParseState*>(data);
    if (state.stopped) return; // expat may still report the end of an empty element
    --state.depth;
    state.Give([&] { return state.handler.EndElement(SplitName(name), state); });
}

void XMLCALL OnText(void* data, const XML_Char* text, int length)
{
    auto& state = *static_cast<ParseState*>(data);
    if (state.stopped) return;
    state.Give([&] { return state.handler.Text(std::string_view(text, static_cast<std::size_t>(length))); });
}

// A document type declaration is refused: the point formats have none, and refusing it keeps
// internal entities (and their expansion) out altogether.
void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    auto& state = *static_cast<ParseState*>(data);
    state.refusedDoctype = true;
    state.Stop();
}

// A token expat cannot read, by the byte where it stopped: a control character XML does not
// allow, a byte of no character of the encoding, or any other fault of the markup.
XmlFault InvalidTokenFault(XML_Parser parser)
{
    int offset = 0;
    int size = 0;
    const char* const context = XML_GetInputContext(parser, &offset, &size);
    if (context == nullptr || offset < 0 || offset >= size) return XmlFault::syntax;
    const auto byte = static_cast<unsigned char>(context[offset]);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return XmlFault::invalidCharacter;
    if (byte >= 0x80) return XmlFault::encoding;
    return XmlFault::syntax;
}

// expat's error as the fault both builds name alike.
XmlFault FaultOf(XML_Error error, bool sawElement, XML_Parser parser)
{
    switch (error) {
    case XML_ERROR_INVALID_TOKEN: return InvalidTokenFault(parser);
    case XML_ERROR_NO_ELEMENTS: return sawElement ? XmlFault::endsEarly : XmlFault::noElement;
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_UNCLOSED_CDATA_SECTION: return XmlFault::endsEarly;
    case XML_ERROR_TAG_MISMATCH: return XmlFault::mismatchedTag;
    case XML_ERROR_DUPLICATE_ATTRIBUTE: return XmlFault::duplicateAttribute;
    case XML_ERROR_UNBOUND_PREFIX: return XmlFault::unboundPrefix;
    case XML_ERROR_UNDEFINED_ENTITY: return XmlFault::undefinedEntity;
    case XML_ERROR_BAD_CHAR_REF:
    case XML_ERROR_PARTIAL_CHAR: return XmlFault::invalidCharacter;
    case XML_ERROR_UNKNOWN_ENCODING:
    case XML_ERROR_INCORRECT_ENCODING: return XmlFault::encoding;
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT: return XmlFault::junkAfterRoot;
    default: return XmlFault::syntax;
    }
}

// Runs one parse: `feed` gives the parser the document (XML_Parse, once or piece by piece) and
// returns the status of the last call.
template <typename Feed>
XmlParseResult RunParse(std::string_view document, IXmlHandler& handler, Feed feed)
{
    XmlParseResult result;
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS(nullptr, kNamespaceSeparator), &XML_ParserFree);
    if (!parser) {
        result.fault = XmlFault::parserUnavailable;
        return result;
    }
    ParseState state(parser.get(), handler, document);
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnText);
    XML_SetStartDoctypeDeclHandler(parser.get(), OnDoctype);
    const XML_Status status = feed(parser.get());
    if (state.thrown) std::rethrow_exception(state.thrown);

    // Only a fault is reported by its line, and expat counts up to it only when asked.
    const auto line = [&] { return static_cast<int>(XML_GetCurrentLineNumber(parser.get())); };
    if (state.refusedDoctype) {
        result.line = line();
        result.fault = XmlFault::doctype;
        return result;
    }
    if (state.beyondBounds != XmlFault::none) {
        result.line = line();
        result.fault = state.beyondBounds;
        return result;
    }
    if (state.stopped) {
        result.stopped = true;
        return result;
    }
    if (status != XML_STATUS_OK) {
        // Out of memory is no fault of the document: reported where every command reports it.
        const XML_Error error = XML_GetErrorCode(parser.get());
        if (error == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
        result.line = line();
        result.fault = FaultOf(error, state.sawElement, parser.get());
    }
    return result;
}

} // namespace

XmlParseResult CXmlParser::Parse(std::string_view document, IXmlHandler& handler)
{
    // In as few calls as an int can count: expat counts the lines and columns of all it was
    // given at the end of every call but the last, stepping through each character, which
    // costs a whole document more time than parsing it in one piece.
    return RunParse(document, handler, [document](XML_Parser parser) mutable {
        constexpr std::size_t kChunk = INT_MAX / 2;
        XML_Status status = XML_STATUS_OK;
        do {
            const std::size_t piece = document.size() < kChunk ? document.size() : kChunk;
            const bool last = piece == document.size();
            status = XML_Parse(parser, document.data(), static_cast<int>(piece), last ? XML_TRUE : XML_FALSE);
            document.remove_prefix(piece);
            if (last) break;
        } while (status == XML_STATUS_OK);
        return status;
    });
}

XmlParseResult CXmlParser::Parse(IXmlSource& document, IXmlHandler& handler)
{
    return RunParse({}, handler, [&document](XML_Parser parser) {
        for (;;) {
            const std::string_view piece = document.Next();
            if (piece.size() > static_cast<std::size_t>(INT_MAX)) return XML_STATUS_ERROR; // no source gives one
            const XML_Status status =
                XML_Parse(parser, piece.data(), static_cast<int>(piece.size()), piece.empty() ? XML_TRUE : XML_FALSE);
            if (status != XML_STATUS_OK || piece.empty()) return status;
        }
    });
}

} // namespace tavrik

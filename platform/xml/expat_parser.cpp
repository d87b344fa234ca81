#include "platform/xml/xml_parser.h"

#include <expat.h>

#include <climits>
#include <memory>
#include <vector>

namespace tavrik {

namespace {

constexpr XML_Char kNamespaceSeparator = '\x01'; // cannot occur in a URI or a name

XmlName SplitName(const XML_Char* name)
{
    const std::string_view full(name);
    const std::size_t separator = full.find(kNamespaceSeparator);
    if (separator == std::string_view::npos) return {{}, full};
    return {full.substr(0, separator), full.substr(separator + 1)};
}

struct ParseState final : IXmlLocation {
    ParseState(XML_Parser parser, IXmlHandler& handler) : parser(parser), handler(handler) {}

    int Line() const override { return static_cast<int>(XML_GetCurrentLineNumber(parser)); }

    XML_Parser parser;
    IXmlHandler& handler;
    bool stopped = false;        // no more events go to the handler
    bool refusedDoctype = false;
    std::vector<XmlAttribute> attributes;

    void Stop()
    {
        stopped = true;
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& state = *static_cast<ParseState*>(data);
    if (state.stopped) return;
    state.attributes.clear();
    for (const XML_Char** a = attributes; *a != nullptr; a += 2) state.attributes.push_back({SplitName(a[0]), a[1]});
    if (!state.handler.StartElement(SplitName(name), state.attributes, state)) state.Stop();
}

void XMLCALL OnEnd(void* data, const XML_Char* name)
{
    auto& state = *static_cast<ParseState*>(data);
    if (state.stopped) return; // expat may still report the end of an empty element
    if (!state.handler.EndElement(SplitName(name), state)) state.Stop();
}

void XMLCALL OnText(void* data, const XML_Char* text, int length)
{
    auto& state = *static_cast<ParseState*>(data);
    if (state.stopped) return;
    if (!state.handler.Text(std::string_view(text, static_cast<std::size_t>(length)))) state.Stop();
}

// A document type declaration is refused: the point formats have none, and refusing it keeps
// internal entities (and their expansion) out altogether.
void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    auto& state = *static_cast<ParseState*>(data);
    state.refusedDoctype = true;
    state.Stop();
}

} // namespace

XmlParseResult CXmlParser::Parse(std::string_view document, IXmlHandler& handler)
{
    XmlParseResult result;
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS(nullptr, kNamespaceSeparator), &XML_ParserFree);
    if (!parser) {
        result.wellFormed = false;
        result.message = "XML パーサーを用意できませんでした";
        return result;
    }
    ParseState state(parser.get(), handler);
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnText);
    XML_SetStartDoctypeDeclHandler(parser.get(), OnDoctype);

    // Fed in pieces that an int can count; the last one says the document ends.
    constexpr std::size_t kChunk = INT_MAX / 2;
    XML_Status status = XML_STATUS_OK;
    do {
        const std::size_t piece = document.size() < kChunk ? document.size() : kChunk;
        const bool last = piece == document.size();
        status = XML_Parse(parser.get(), document.data(), static_cast<int>(piece), last ? XML_TRUE : XML_FALSE);
        document.remove_prefix(piece);
        if (last) break;
    } while (status == XML_STATUS_OK);

    result.line = static_cast<int>(XML_GetCurrentLineNumber(parser.get()));
    if (state.refusedDoctype) {
        result.wellFormed = false;
        result.message = "文書型宣言 (DOCTYPE) は使えません";
        return result;
    }
    if (state.stopped) {
        result.stopped = true;
        return result;
    }
    if (status != XML_STATUS_OK) {
        result.wellFormed = false;
        result.message = std::string("XML として読めません (") + XML_ErrorString(XML_GetErrorCode(parser.get())) + ")";
    }
    return result;
}

} // namespace tavrik

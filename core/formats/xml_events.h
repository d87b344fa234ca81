#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tavrik {

// An XML document as the events of a real parser, so that the readers of the map formats
// stand on standard C++ while the parser itself lives in the platform layer.

struct XmlName {
    std::string_view space; // the namespace URI, empty when none
    std::string_view local;
};

struct XmlAttribute {
    XmlName name;
    std::string_view value;
};

// Where the parser is in the document. Asked only when a reader needs it, since counting the
// lines costs the parser more than the events themselves.
class IXmlLocation {
public:
    virtual ~IXmlLocation() = default;
    virtual int Line() const = 0;
};

// What a reader does with the events. Each returns false to stop the parse (the reader keeps
// its own reason).
class IXmlHandler {
public:
    virtual ~IXmlHandler() = default;
    virtual bool StartElement(const XmlName& name, std::span<const XmlAttribute> attributes, const IXmlLocation& where) = 0;
    virtual bool EndElement(const XmlName& name, const IXmlLocation& where) = 0;
    virtual bool Text(std::string_view text) = 0; // character data, possibly in pieces
};

// What breaks a document, in the same terms whichever parser found it, so that both builds
// tell the user the same (XmlFaultText words each); the parsers' own texts never reach a message.
enum class XmlFault {
    none,
    noParser,           // the build was made without an XML parser
    parserUnavailable,  // the parser could not be set up
    noElement,          // the document holds no element at all
    endsEarly,          // it ends inside an element or a tag
    mismatchedTag,      // an end tag that is not the open element's
    duplicateAttribute, // an attribute twice on one element
    unboundPrefix,      // a namespace prefix without its declaration
    undefinedEntity,    // a reference to an entity XML does not define
    invalidCharacter,   // a character no XML may hold where it stands
    encoding,           // bytes that are not of the document's encoding
    junkAfterRoot,      // more after the root element has closed
    syntax,             // any other fault of the markup
    doctype,            // a document type declaration, which the readers refuse
    tooDeep,            // elements nested beyond kMaxXmlDepth
    tooManyAttributes,  // an element of more than kMaxXmlAttributes attributes
};

struct XmlParseResult {
    XmlFault fault = XmlFault::none; // not none: the document is not well-formed at `line`
    bool stopped = false;            // the handler stopped the parse
    int line = 0;
    bool WellFormed() const { return fault == XmlFault::none; }
};

// Bounds far above any point document (GPX nests 4 deep, KML a dozen; a point has 2 attributes),
// which both parsers enforce so that a document of millions of unclosed elements or of
// attributes on one element is refused at once instead of filling memory.
inline constexpr int kMaxXmlDepth = 256;
inline constexpr int kMaxXmlAttributes = 64;

// The fault in words: "要素の入れ子が 256 段を超えています", "XML として読めません (開始タグと終了タグが対応していません)".
std::string XmlFaultText(XmlFault fault);

// A document given to the parser in pieces, in order: one decoded as it is parsed, so that it
// never lies in memory whole in two encodings.
class IXmlSource {
public:
    virtual ~IXmlSource() = default;
    // The next piece of the document, valid until the next call; empty at its end.
    virtual std::string_view Next() = 0;
};

class IXmlParser {
public:
    virtual ~IXmlParser() = default;
    // Parses a whole document in memory, with namespaces resolved. No external entity or DTD
    // is loaded. A document beyond kMaxXmlDepth or kMaxXmlAttributes is not well-formed here.
    // An exception a handler throws (out of memory) stops the parse and comes out of Parse.
    virtual XmlParseResult Parse(std::string_view document, IXmlHandler& handler) = 0;
    // The same for a document of pieces.
    virtual XmlParseResult Parse(IXmlSource& document, IXmlHandler& handler) = 0;
};

} // namespace tavrik

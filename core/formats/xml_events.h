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

struct XmlParseResult {
    bool wellFormed = true;  // false: `message` and `line` say where the document breaks
    bool stopped = false;    // the handler stopped the parse
    int line = 0;
    std::string message;
};

// Bounds far above any point document (GPX nests 4 deep, KML a dozen; a point has 2 attributes),
// which both parsers enforce so that a document of millions of unclosed elements or of
// attributes on one element is refused at once instead of filling memory.
inline constexpr int kMaxXmlDepth = 256;
inline constexpr int kMaxXmlAttributes = 64;

inline std::string XmlTooDeepText()
{
    return "要素の入れ子が " + std::to_string(kMaxXmlDepth) + " 段を超えています";
}

// What both parsers say of a document type declaration, which they refuse: the point formats
// have none, and refusing it keeps internal entities and their expansion out.
inline std::string XmlDoctypeText() { return "文書型宣言 (DOCTYPE) は使えません"; }

inline std::string XmlTooManyAttributesText()
{
    return "1 つの要素の属性が " + std::to_string(kMaxXmlAttributes) + " 個を超えています";
}

class IXmlParser {
public:
    virtual ~IXmlParser() = default;
    // Parses a whole document in memory, with namespaces resolved. No external entity or DTD
    // is loaded. A document beyond kMaxXmlDepth or kMaxXmlAttributes is not well-formed here.
    virtual XmlParseResult Parse(std::string_view document, IXmlHandler& handler) = 0;
};

} // namespace tavrik

#include "platform/xml/xml_parser.h"

namespace tavrik {

XmlParseResult CXmlParser::Parse(std::string_view, IXmlHandler&)
{
    XmlParseResult result;
    result.fault = XmlFault::noParser;
    result.line = 1;
    return result;
}

XmlParseResult CXmlParser::Parse(IXmlSource&, IXmlHandler& handler) { return Parse(std::string_view(), handler); }

} // namespace tavrik

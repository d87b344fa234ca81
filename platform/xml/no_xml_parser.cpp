/*
 * Fails each parse without reading the document or calling the handler, so no events arrive.
 */
#include "platform/xml/xml_parser.h"

namespace tavrik {

XmlParseResult CXmlParser::Parse(std::string_view, IXmlHandler&)
{
    XmlParseResult result;
    result.wellFormed = false;
    result.line = 1;
    result.message = "この版の Tavrik は XML のファイル (GPX, KML) を読めません (XML パーサーなしで作られています)";
    return result;
}

} // namespace tavrik

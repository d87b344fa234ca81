#pragma once

#include "core/formats/xml_events.h"

namespace tavrik {

// The XML parser of the point readers: XmlLite on Windows, elsewhere expat where the build found
// it. A build without either refuses every document with a message saying so.
class CXmlParser final : public IXmlParser {
public:
    XmlParseResult Parse(std::string_view document, IXmlHandler& handler) override;
    XmlParseResult Parse(IXmlSource& document, IXmlHandler& handler) override;
};

} // namespace tavrik

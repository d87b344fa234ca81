#pragma once

#include "core/formats/xml_events.h"

namespace tavrik {

// The XML parser of the point readers on expat.
class CExpatParser final : public IXmlParser {
public:
    XmlParseResult Parse(std::string_view document, IXmlHandler& handler) override;
};

} // namespace tavrik

#pragma once

#include <string_view>

namespace tavrik {

// The local name of a document's root element ("gpx" of <gpx> and of <g:gpx>), found cheaply
// from the start of the bytes: after a UTF-8 byte-order mark, blanks, the XML declaration,
// processing instructions, comments and a document type. Empty when the bytes do not start so
// (UTF-16 documents included), or the root lies beyond the first 64 KiB.
std::string_view XmlRootElementName(std::string_view bytes);

} // namespace tavrik

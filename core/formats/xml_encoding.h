#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/formats/xml_events.h"

namespace tavrik {

// The encodings of an XML document that the readers take, whichever parser reads it: what
// expat knows itself (UTF-8, UTF-16, ISO-8859-1, US-ASCII), and the Japanese encodings older
// GPS software writes (Shift_JIS, Windows-31J, CP932, EUC-JP), which are decoded to UTF-8
// here, before the parse, with the declaration rewritten to say so. Lines stay where they
// were. Any other declared encoding is refused by its name.

// Prepares the document and parses it with `handler`, which keeps the first problem it met in
// its content in `handlerProblem`: that problem, the preparation's, or the parser's message
// with the line when the document is not well formed; nothing when it was read.
std::optional<std::string> ParseMapDocument(IXmlParser& parser, std::string_view document, IXmlHandler& handler,
                                            const std::optional<std::string>& handlerProblem);

} // namespace tavrik

#include "core/formats/kml/kml_coordinates.h"

namespace tavrik {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

bool CCoordinateTuples::Next(Tuple& tuple)
{
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at >= text.size()) return false;
    const std::size_t start = at;
    tuple.count = 0;
    for (;;) {
        const std::size_t partStart = at;
        while (at < text.size() && !IsBlank(text[at]) && text[at] != ',') ++at;
        if (tuple.count < tuple.parts.size()) tuple.parts[tuple.count] = text.substr(partStart, at - partStart);
        ++tuple.count;
        std::size_t next = at;
        while (next < text.size() && IsBlank(text[next])) ++next;
        if (next >= text.size() || text[next] != ',') break;
        at = next + 1;
        while (at < text.size() && IsBlank(text[at])) ++at;
    }
    tuple.text = text.substr(start, at - start);
    return true;
}

} // namespace tavrik

/*
 * Finds the root element's name by matching bytes, without a parser: it steps over what precedes
 * the first start tag, then cuts out the name. The view returned points into the caller's bytes.
 */
#include "core/formats/xml_root.h"

#include "core/text/utf8.h"

namespace tavrik {

namespace {

constexpr std::size_t kLookedAt = 64 * 1024;

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

std::string_view XmlRootElementName(std::string_view bytes)
{
    bytes = WithoutUtf8ByteOrderMark(bytes.substr(0, kLookedAt));
    std::size_t k = 0;
    for (;;) {
        while (k < bytes.size() && IsXmlBlank(bytes[k])) ++k;
        if (k >= bytes.size() || bytes[k] != '<') return {};
        const std::string_view rest = bytes.substr(k);
        // Stays empty at a start tag, which ends the loop. Comments are tested before other "<!"
        // markup, or a '>' inside one would end it early.
        std::string_view close;
        if (rest.starts_with("<?")) close = "?>";
        else if (rest.starts_with("<!--")) close = "-->";
        else if (rest.starts_with("<!")) close = ">"; // a document type without an internal subset
        if (close.empty()) break;
        const std::size_t end = bytes.find(close, k + 2);
        if (end == std::string_view::npos) return {};
        k = end + close.size();
    }
    const std::size_t start = k + 1;
    std::size_t end = start;
    while (end < bytes.size() && !IsXmlBlank(bytes[end]) && bytes[end] != '>' && bytes[end] != '/') ++end;
    std::string_view name = bytes.substr(start, end - start);
    // For "g:gpx" the colon is at 1, so two characters go and "gpx" remains.
    if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    return name;
}

} // namespace tavrik

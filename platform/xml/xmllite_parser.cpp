#include "platform/xml/xml_parser.h"

#include <windows.h>
#include <initguid.h>
#include <objidl.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "core/text/utf8.h"
#include "platform/ascii_case.h"

namespace tavrik {

namespace {

// Releases a COM object at the end of its scope.
template <typename T>
class CComRef {
public:
    CComRef() = default;
    ~CComRef()
    {
        if (object != nullptr) object->Release();
    }
    CComRef(const CComRef&) = delete;
    CComRef& operator=(const CComRef&) = delete;
    T** Out() { return &object; }
    T* operator->() const { return object; }
    T* Get() const { return object; }

private:
    T* object = nullptr;
};

std::string Utf8(const WCHAR* text, UINT length)
{
    if (length == 0) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

class CReaderLocation final : public IXmlLocation {
public:
    explicit CReaderLocation(IXmlReader* reader) : reader(reader) {}
    int Line() const override
    {
        UINT line = 0;
        reader->GetLineNumber(&line);
        return static_cast<int>(line);
    }

private:
    IXmlReader* reader;
};

// A name of the current node, in UTF-8.
struct NodeName {
    std::string space;
    std::string local;
};

NodeName CurrentName(IXmlReader* reader)
{
    const WCHAR* text = nullptr;
    UINT length = 0;
    NodeName name;
    if (SUCCEEDED(reader->GetNamespaceUri(&text, &length))) name.space = Utf8(text, length);
    if (SUCCEEDED(reader->GetLocalName(&text, &length))) name.local = Utf8(text, length);
    return name;
}

bool IsNamespaceDeclaration(const NodeName& name)
{
    return name.space == "http://www.w3.org/2000/xmlns/" || name.local == "xmlns";
}

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// True when the document is UTF-8: no byte order mark of UTF-16 and an XML declaration, if
// any, that names UTF-8 or no encoding.
bool DeclaresUtf8(std::string_view document)
{
    if (document.starts_with("\xFF\xFE") || document.starts_with("\xFE\xFF")) return false;
    document = WithoutUtf8ByteOrderMark(document);
    if (!document.starts_with("<?xml")) return true;
    const std::string_view declaration = document.substr(0, document.find("?>"));
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return true;
    const std::size_t start = declaration.find_first_of("\"'", at);
    if (start == std::string_view::npos) return false;
    const std::size_t end = declaration.find(declaration[start], start + 1);
    if (end == std::string_view::npos) return false;
    const std::string name = AsciiLower(declaration.substr(start + 1, end - start - 1));
    return name == "utf-8" || name == "utf8";
}

// The UTF-8 sequence at the start of `text` as a code point and its length; nothing when it
// is no valid UTF-8.
std::optional<std::pair<char32_t, std::size_t>> DecodeUtf8(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) return std::nullopt;
    char32_t c = lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return std::pair{c, length};
}

// A UTF-8 document with every character of the basic plane beyond ASCII in text, attribute
// values and CDATA written as a character reference, which reads back as the same character; nothing when the
// document is no valid UTF-8. Lines stay where they were. XmlLite is given this because the
// one Wine has decodes a character that straddles two of its internal reads as U+FFFD.
// Names, comments and processing instructions keep their bytes (they carry no point data).
std::optional<std::string> WithAsciiReferences(std::string_view document)
{
    document = WithoutUtf8ByteOrderMark(document);
    enum class Place { text, markup, value, cdata, comment, instruction };
    Place place = Place::text;
    char quote = 0;
    std::string out;
    out.reserve(document.size());
    for (std::size_t i = 0; i < document.size();) {
        const std::string_view rest = document.substr(i);
        const auto byte = static_cast<unsigned char>(rest[0]);
        if (byte >= 0x80) {
            const auto decoded = DecodeUtf8(rest);
            if (!decoded) return std::nullopt;
            const auto [c, length] = *decoded;
            // Wine's XmlLite cuts a reference beyond the basic plane to 16 bits: those
            // characters keep their bytes.
            if (c <= 0xFFFF && (place == Place::text || place == Place::value || place == Place::cdata)) {
                char reference[16];
                std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(c));
                // No reference is read inside CDATA: the section ends around it.
                out += place == Place::cdata ? "]]>" + std::string(reference) + "<![CDATA[" : reference;
            } else {
                out.append(rest.substr(0, length));
            }
            i += length;
            continue;
        }
        std::size_t taken = 1;
        switch (place) {
        case Place::text:
            if (rest.starts_with("<![CDATA[")) place = Place::cdata, taken = 9;
            else if (rest.starts_with("<!--")) place = Place::comment, taken = 4;
            else if (rest.starts_with("<?")) place = Place::instruction, taken = 2;
            else if (byte == '<') place = Place::markup;
            break;
        case Place::markup:
            if (byte == '"' || byte == '\'') place = Place::value, quote = rest[0];
            else if (byte == '>') place = Place::text;
            break;
        case Place::value:
            if (rest[0] == quote) place = Place::markup;
            break;
        case Place::cdata:
            if (rest.starts_with("]]>")) place = Place::text, taken = 3;
            break;
        case Place::comment:
            if (rest.starts_with("-->")) place = Place::text, taken = 3;
            break;
        case Place::instruction:
            if (rest.starts_with("?>")) place = Place::text, taken = 2;
            break;
        }
        out.append(rest.substr(0, taken));
        i += taken;
    }
    return out;
}

// Out of memory is no fault of the document: raised, to be reported where every command
// reports it.
HRESULT RaisedIfOutOfMemory(HRESULT status)
{
    if (status == E_OUTOFMEMORY) throw std::bad_alloc();
    return status;
}

// XmlLite's failure as the fault both builds name alike.
XmlFault FaultOf(HRESULT status, bool sawElement, bool onLastLine)
{
    switch (static_cast<std::uint32_t>(status)) {
    case MX_E_INPUTEND: return sawElement ? XmlFault::endsEarly : XmlFault::noElement;
    case WC_E_ELEMENTMATCH: return XmlFault::mismatchedTag;
    case WC_E_UNIQUEATTRIBUTE: return XmlFault::duplicateAttribute;
    case NC_E_UNDECLAREDPREFIX: return XmlFault::unboundPrefix;
    case WC_E_UNDECLAREDENTITY: return XmlFault::undefinedEntity;
    case WC_E_XMLCHARACTER:
    case WC_E_NAMECHARACTER:
    case XML_E_INVALID_DECIMAL:
    case XML_E_INVALID_HEXIDECIMAL:
    case XML_E_INVALID_UNICODE: return XmlFault::invalidCharacter;
    case MX_E_ENCODING:
    case MX_E_ENCODINGSWITCH:
    case MX_E_ENCODINGSIGNATURE:
    case XML_E_INVALIDENCODING: return XmlFault::encoding;
    case WC_E_DTDPROHIBITED: return XmlFault::doctype;
    case SC_E_MAXELEMENTDEPTH:
        // Wine's XmlLite says this at the end of a document cut inside an element; a document
        // nested too deeply still has its closing tags to come after the failure.
        return onLastLine ? XmlFault::endsEarly : XmlFault::tooDeep;
    default: return XmlFault::syntax;
    }
}

} // namespace

XmlParseResult CXmlParser::Parse(std::string_view document, IXmlHandler& handler)
{
    XmlParseResult result;
    const auto fail = [&](XmlFault fault) {
        result.fault = fault;
        return result;
    };
    // XmlLite comes with Windows; it is looked up at run time so that no import library is
    // needed, and only in the system folder, so that no xmllite.dll beside the program or in
    // the current folder is taken for it.
    const HMODULE library = ::LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Through void (*)(), the generic function pointer, which any function pointer converts to.
    const auto create = library != nullptr ? reinterpret_cast<CreateXmlReaderFunction>(reinterpret_cast<void (*)()>(
                                                 ::GetProcAddress(library, "CreateXmlReader")))
                                           : nullptr;
    if (create == nullptr) return fail(XmlFault::parserUnavailable);

    const std::optional<std::string> ascii = DeclaresUtf8(document) ? WithAsciiReferences(document) : std::nullopt;
    const std::string_view input = ascii ? std::string_view(*ascii) : document;
    CComRef<IStream> stream;
    *stream.Out() = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(input.data()), static_cast<UINT>(input.size()));
    if (stream.Get() == nullptr) throw std::bad_alloc(); // its one way to fail
    CComRef<IXmlReader> reader;
    if (FAILED(RaisedIfOutOfMemory(create(IID_IXmlReader, reinterpret_cast<void**>(reader.Out()), nullptr))))
        return fail(XmlFault::parserUnavailable);
    // The point formats have no document type declaration; refusing one keeps entities out.
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    // The depth is bounded below, by a count of ours; XmlLite's own bound is set past it.
    reader->SetProperty(XmlReaderProperty_MaxElementDepth, kMaxXmlDepth + 2);
    const auto lines = 1 + std::count(document.begin(), document.end(), '\n');
    if (FAILED(RaisedIfOutOfMemory(reader->SetInput(stream.Get())))) return fail(XmlFault::syntax);

    const CReaderLocation where(reader.Get());
    std::vector<NodeName> attributeNames;
    std::vector<std::string> attributeValues;
    std::vector<XmlAttribute> attributes;
    bool sawElement = false;
    int depth = 0; // of the open elements
    XmlNodeType type = XmlNodeType_None;
    HRESULT status = S_OK;
    while ((status = reader->Read(&type)) == S_OK) {
        if (type == XmlNodeType_DocumentType) {
            result.line = where.Line();
            return fail(XmlFault::doctype);
        }
        if (type == XmlNodeType_Element) {
            sawElement = true;
            // Counted here: Wine's XmlLite gives no reliable depth of a document cut short, and
            // reports one cut inside an element by the same element over and over on its last
            // line, which is no document too deep.
            if (++depth > kMaxXmlDepth) {
                result.line = where.Line();
                return fail(result.line < lines ? XmlFault::tooDeep : XmlFault::endsEarly);
            }
            const NodeName name = CurrentName(reader.Get());
            const bool empty = reader->IsEmptyElement() != FALSE;
            attributeNames.clear();
            attributeValues.clear();
            int counted = 0;
            for (HRESULT a = reader->MoveToFirstAttribute(); a == S_OK; a = reader->MoveToNextAttribute()) {
                if (reader->IsDefault()) continue;
                attributeNames.push_back(CurrentName(reader.Get()));
                if (!IsNamespaceDeclaration(attributeNames.back()) && ++counted > kMaxXmlAttributes) {
                    reader->MoveToElement();
                    result.line = where.Line();
                    return fail(XmlFault::tooManyAttributes);
                }
                const WCHAR* value = nullptr;
                UINT length = 0;
                attributeValues.push_back(SUCCEEDED(RaisedIfOutOfMemory(reader->GetValue(&value, &length))) ? Utf8(value, length)
                                                                                                              : std::string());
            }
            reader->MoveToElement();
            attributes.clear();
            for (std::size_t k = 0; k < attributeNames.size(); ++k) {
                // Namespace declarations are no attributes to the readers, as with expat.
                if (IsNamespaceDeclaration(attributeNames[k])) continue;
                attributes.push_back({{attributeNames[k].space, attributeNames[k].local}, attributeValues[k]});
            }
            if (empty) --depth;
            const XmlName element{name.space, name.local};
            if (!handler.StartElement(element, attributes, where) || (empty && !handler.EndElement(element, where))) {
                result.stopped = true;
                return result;
            }
        } else if (type == XmlNodeType_EndElement) {
            --depth;
            const NodeName name = CurrentName(reader.Get());
            if (!handler.EndElement({name.space, name.local}, where)) {
                result.stopped = true;
                return result;
            }
        } else if (type == XmlNodeType_Text || type == XmlNodeType_CDATA || type == XmlNodeType_Whitespace) {
            const WCHAR* value = nullptr;
            UINT length = 0;
            if (SUCCEEDED(RaisedIfOutOfMemory(reader->GetValue(&value, &length))) && !handler.Text(Utf8(value, length))) {
                result.stopped = true;
                return result;
            }
        }
    }
    result.line = std::max(where.Line(), 1); // an empty document ends on its first line
    if (FAILED(RaisedIfOutOfMemory(status))) return fail(FaultOf(status, sawElement, result.line >= lines));
    if (!sawElement) return fail(XmlFault::noElement);
    return result;
}

} // namespace tavrik

#include "platform/xml/xml_parser.h"

#include <windows.h>
#include <initguid.h>
#include <objidl.h>
#include <xmllite.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <tuple>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/xmllite_input.h"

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

// A name of the current node, in UTF-8, and whether it has a prefix.
struct NodeName {
    std::string space;
    std::string local;
    bool prefixed = false;
    bool operator==(const NodeName& other) const { return space == other.space && local == other.local; }
};

NodeName CurrentName(IXmlReader* reader)
{
    const WCHAR* text = nullptr;
    UINT length = 0;
    NodeName name;
    if (SUCCEEDED(reader->GetNamespaceUri(&text, &length))) name.space = Utf8(text, length);
    if (SUCCEEDED(reader->GetLocalName(&text, &length))) name.local = Utf8(text, length);
    // By the qualified name: Wine's XmlLite gives an unbound prefix as none.
    name.prefixed = SUCCEEDED(reader->GetQualifiedName(&text, &length)) && std::wstring_view(text, length).find(L':') != std::wstring_view::npos;
    return name;
}

// A prefix without its declaration, which Wine's XmlLite lets through with no namespace.
bool IsUnboundPrefix(const NodeName& name) { return name.prefixed && name.space.empty(); }

bool IsNamespaceDeclaration(const NodeName& name)
{
    return name.space == "http://www.w3.org/2000/xmlns/" || name.local == "xmlns";
}

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// The document as XmlLite reads it, from a source. It lives on the stack of the parse, which
// releases the reader before it: its count of references is not kept. An exception of the
// source is kept for the parse to throw, since none may cross XmlLite.
class CSourceStream final : public ISequentialStream {
public:
    explicit CSourceStream(IXmlSource& source) : source(source) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(ISequentialStream))) {
            *object = static_cast<ISequentialStream*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE Read(void* into, ULONG size, ULONG* read) override
    {
        ULONG given = 0;
        try {
            while (given < size) {
                if (piece.empty()) {
                    if (ended) break;
                    piece = source.Next();
                    if (piece.empty()) {
                        ended = true;
                        break;
                    }
                }
                const std::size_t n = std::min<std::size_t>(piece.size(), size - given);
                std::memcpy(static_cast<char*>(into) + given, piece.data(), n);
                for (const char c : piece.substr(0, n)) {
                    if (c == '\n') ++newlines, lastLineCharacters = 0;
                    else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++lastLineCharacters;
                }
                piece.remove_prefix(n);
                given += static_cast<ULONG>(n);
            }
        } catch (...) {
            thrown = std::current_exception();
            if (read != nullptr) *read = 0;
            return E_OUTOFMEMORY;
        }
        if (read != nullptr) *read = given;
        return given == size ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }

    // True once the whole document has been read.
    bool Ended() const { return ended && piece.empty(); }

    // True at the end of a document read whole: the place after its last character, in lines
    // and characters (of UTF-8) counted from 1 as XmlLite counts them.
    bool AtEnd(UINT line, UINT column) const
    {
        return Ended() && line == newlines + 1 && column > lastLineCharacters;
    }

    // The lines of the whole document: the rest of it is read for them.
    long long Lines()
    {
        newlines += std::count(piece.begin(), piece.end(), '\n');
        piece = {};
        while (!ended) {
            const std::string_view next = source.Next();
            if (next.empty()) ended = true;
            newlines += std::count(next.begin(), next.end(), '\n');
        }
        return newlines + 1;
    }

    std::exception_ptr thrown;

private:
    IXmlSource& source;
    std::string_view piece; // given by the source and not yet read
    bool ended = false;
    long long newlines = 0; // in what was read
    long long lastLineCharacters = 0;
};

// XmlLite's failure as the fault both builds name alike.
XmlFault FaultOf(HRESULT status, bool sawElement)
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
    case SC_E_MAXELEMENTDEPTH: return XmlFault::tooDeep;
    default: return XmlFault::syntax;
    }
}

bool IsAtTheEnd(XmlFault fault) { return fault == XmlFault::endsEarly || fault == XmlFault::noElement; }

// One parse: the reader's nodes to the handler, with the checks Wine's XmlLite does not make.
class CXmlLiteParse {
public:
    CXmlLiteParse(IXmlReader* reader, CSourceStream& stream, IXmlHandler& handler)
        : reader(reader), stream(stream), handler(handler), where(reader)
    {
    }

    XmlParseResult Run()
    {
        XmlNodeType type = XmlNodeType_None;
        HRESULT status = S_OK;
        while ((status = reader->Read(&type)) == S_OK) {
            if (Stalled(type)) return AtTheEnd();
            if (type == XmlNodeType_DocumentType) return Fail(XmlFault::doctype);
            if (type == XmlNodeType_Element) {
                if (!TakeElement()) return result;
            } else if (type == XmlNodeType_EndElement) {
                --depth;
                if (depth == 0) rootEnded = true;
                const NodeName name = CurrentName(reader);
                if (!handler.EndElement({name.space, name.local}, where)) return Stop();
            } else if (type == XmlNodeType_Text || type == XmlNodeType_CDATA || type == XmlNodeType_Whitespace) {
                const WCHAR* value = nullptr;
                UINT length = 0;
                if (SUCCEEDED(reader->GetValue(&value, &length)) && !handler.Text(Utf8(value, length))) return Stop();
            }
        }
        if (FAILED(status)) {
            UINT line = 0;
            UINT column = 0;
            reader->GetLineNumber(&line);
            reader->GetLinePosition(&column);
            if (rootEnded) return Fail(XmlFault::junkAfterRoot);
            const XmlFault fault = FaultOf(status, sawElement);
            // Wine's XmlLite tells a tag cut by the end as a fault of its syntax there.
            if (IsAtTheEnd(fault) || (fault == XmlFault::syntax && stream.AtEnd(line, column))) return AtTheEnd();
            return Fail(fault);
        }
        if (!sawElement || depth > 0) return AtTheEnd();
        return result;
    }

private:
    // An element and its attributes; false when the parse ends there.
    bool TakeElement()
    {
        if (rootEnded) return Fail(XmlFault::junkAfterRoot), false;
        sawElement = true;
        // Counted here: Wine's XmlLite gives no reliable depth of a document cut short.
        if (++depth > kMaxXmlDepth) return Fail(XmlFault::tooDeep), false;
        const NodeName name = CurrentName(reader);
        if (IsUnboundPrefix(name)) return Fail(XmlFault::unboundPrefix), false;
        const bool empty = reader->IsEmptyElement() != FALSE;
        attributeNames.clear();
        attributeValues.clear();
        int counted = 0;
        for (HRESULT a = reader->MoveToFirstAttribute(); a == S_OK; a = reader->MoveToNextAttribute()) {
            if (reader->IsDefault()) continue;
            NodeName attribute = CurrentName(reader);
            const bool declaration = IsNamespaceDeclaration(attribute);
            XmlFault fault = XmlFault::none;
            if (!declaration && ++counted > kMaxXmlAttributes) fault = XmlFault::tooManyAttributes;
            else if (!declaration && IsUnboundPrefix(attribute)) fault = XmlFault::unboundPrefix;
            else if (std::find(attributeNames.begin(), attributeNames.end(), attribute) != attributeNames.end())
                fault = XmlFault::duplicateAttribute;
            if (fault != XmlFault::none) {
                reader->MoveToElement();
                return Fail(fault), false;
            }
            attributeNames.push_back(std::move(attribute));
            const WCHAR* value = nullptr;
            UINT length = 0;
            attributeValues.push_back(SUCCEEDED(reader->GetValue(&value, &length)) ? Utf8(value, length) : std::string());
        }
        reader->MoveToElement();
        attributes.clear();
        for (std::size_t k = 0; k < attributeNames.size(); ++k) {
            // Namespace declarations are no attributes to the readers, as with expat.
            if (IsNamespaceDeclaration(attributeNames[k])) continue;
            attributes.push_back({{attributeNames[k].space, attributeNames[k].local}, attributeValues[k]});
        }
        if (empty && --depth == 0) rootEnded = true;
        const XmlName element{name.space, name.local};
        if (!handler.StartElement(element, attributes, where) || (empty && !handler.EndElement(element, where)))
            return Stop(), false;
        return true;
    }

    // Wine's XmlLite gives a document cut short by its last node over and over, never its end:
    // the same node at the same place once the whole document is in.
    bool Stalled(XmlNodeType type)
    {
        if (!stream.Ended()) return false;
        UINT line = 0;
        UINT column = 0;
        reader->GetLineNumber(&line);
        reader->GetLinePosition(&column);
        const auto at = std::tuple{line, column, type};
        const bool again = lastAtEnd == at;
        lastAtEnd = at;
        return again;
    }

    XmlParseResult& Fail(XmlFault fault)
    {
        result.fault = fault;
        result.line = std::max(where.Line(), 1); // an empty document ends on its first line
        return result;
    }

    // A document that ends early or holds no element, told on its last line as expat tells it.
    XmlParseResult& AtTheEnd()
    {
        result.fault = sawElement ? XmlFault::endsEarly : XmlFault::noElement;
        result.line = static_cast<int>(stream.Lines());
        return result;
    }

    XmlParseResult& Stop()
    {
        result.stopped = true;
        return result;
    }

    IXmlReader* reader;
    CSourceStream& stream;
    IXmlHandler& handler;
    const CReaderLocation where;
    XmlParseResult result;
    std::vector<NodeName> attributeNames;
    std::vector<std::string> attributeValues;
    std::vector<XmlAttribute> attributes;
    bool sawElement = false;
    bool rootEnded = false;
    int depth = 0; // of the open elements
    std::optional<std::tuple<UINT, UINT, XmlNodeType>> lastAtEnd;
};

} // namespace

XmlParseResult CXmlParser::Parse(std::string_view document, IXmlHandler& handler)
{
    CSlicedDocument slices(document);
    return Parse(slices, handler);
}

XmlParseResult CXmlParser::Parse(IXmlSource& document, IXmlHandler& handler)
{
    XmlParseResult result;
    // XmlLite comes with Windows; it is looked up at run time so that no import library is
    // needed, and only in the system folder, so that no xmllite.dll beside the program or in
    // the current folder is taken for it.
    const HMODULE library = ::LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Through void (*)(), the generic function pointer, which any function pointer converts to.
    const auto create = library != nullptr ? reinterpret_cast<CreateXmlReaderFunction>(reinterpret_cast<void (*)()>(
                                                 ::GetProcAddress(library, "CreateXmlReader")))
                                           : nullptr;
    result.fault = XmlFault::parserUnavailable;
    if (create == nullptr) return result;

    // The declaration is in the first piece, which the stream is then given first.
    CFirstPieceAgain start(document);
    CCheckedUtf8Document checked(start);
    const bool utf8 = DeclaresUtf8(start.First());
    CSourceStream stream(utf8 ? static_cast<IXmlSource&>(checked) : start);
    CComRef<IXmlReader> reader;
    if (FAILED(create(IID_IXmlReader, reinterpret_cast<void**>(reader.Out()), nullptr))) return result;
    // The point formats have no document type declaration; refusing one keeps entities out.
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    // The depth is bounded by a count of ours; XmlLite's own bound is set past it.
    reader->SetProperty(XmlReaderProperty_MaxElementDepth, kMaxXmlDepth + 2);
    result.fault = XmlFault::syntax;
    if (FAILED(reader->SetInput(&stream))) return result;

    CXmlLiteParse parse(reader.Get(), stream, handler);
    try {
        result = parse.Run();
    } catch (...) {
        if (!stream.thrown) throw;
    }
    if (stream.thrown) std::rethrow_exception(stream.thrown);
    // The checks on the way ended the document at their fault: a fault the parser met before
    // it stands, one its end made gives way to it.
    if (const auto& found = checked.Fault(); found && !result.stopped &&
                                             (result.WellFormed() || IsAtTheEnd(result.fault) || result.line >= found->line)) {
        result.fault = found->fault;
        result.line = found->line;
    }
    return result;
}

} // namespace tavrik

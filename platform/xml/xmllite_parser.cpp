#include "platform/xml/xml_parser.h"

#include <windows.h>
#include <initguid.h>
#include <objidl.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <cstdio>
#include <string>
#include <vector>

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

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

} // namespace

XmlParseResult CXmlParser::Parse(std::string_view document, IXmlHandler& handler)
{
    XmlParseResult result;
    const auto fail = [&](std::string message) {
        result.wellFormed = false;
        result.message = std::move(message);
        return result;
    };
    // XmlLite comes with Windows; it is looked up at run time so that no import library is needed.
    const HMODULE library = ::LoadLibraryW(L"xmllite.dll");
    // Through void (*)(), the generic function pointer, which any function pointer converts to.
    const auto create = library != nullptr ? reinterpret_cast<CreateXmlReaderFunction>(reinterpret_cast<void (*)()>(
                                                 ::GetProcAddress(library, "CreateXmlReader")))
                                           : nullptr;
    if (create == nullptr) return fail("XML パーサー (XmlLite) を用意できませんでした");

    CComRef<IStream> stream;
    *stream.Out() = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(document.data()), static_cast<UINT>(document.size()));
    CComRef<IXmlReader> reader;
    if (stream.Get() == nullptr || FAILED(create(IID_IXmlReader, reinterpret_cast<void**>(reader.Out()), nullptr)))
        return fail("XML パーサー (XmlLite) を用意できませんでした");
    // The point formats have no document type declaration; refusing one keeps entities out.
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    if (FAILED(reader->SetInput(stream.Get()))) return fail("XML として読めません");

    const CReaderLocation where(reader.Get());
    std::vector<NodeName> attributeNames;
    std::vector<std::string> attributeValues;
    std::vector<XmlAttribute> attributes;
    bool sawElement = false;
    XmlNodeType type = XmlNodeType_None;
    HRESULT status = S_OK;
    while ((status = reader->Read(&type)) == S_OK) {
        if (type == XmlNodeType_DocumentType) {
            result.wellFormed = false;
            result.message = "文書型宣言 (DOCTYPE) は使えません";
            result.line = where.Line();
            return result;
        }
        if (type == XmlNodeType_Element) {
            sawElement = true;
            const NodeName name = CurrentName(reader.Get());
            const bool empty = reader->IsEmptyElement() != FALSE;
            attributeNames.clear();
            attributeValues.clear();
            for (HRESULT a = reader->MoveToFirstAttribute(); a == S_OK; a = reader->MoveToNextAttribute()) {
                if (reader->IsDefault()) continue;
                attributeNames.push_back(CurrentName(reader.Get()));
                const WCHAR* value = nullptr;
                UINT length = 0;
                attributeValues.push_back(SUCCEEDED(reader->GetValue(&value, &length)) ? Utf8(value, length) : std::string());
            }
            reader->MoveToElement();
            attributes.clear();
            for (std::size_t k = 0; k < attributeNames.size(); ++k) {
                // Namespace declarations are no attributes to the readers, as with expat.
                if (attributeNames[k].space == "http://www.w3.org/2000/xmlns/" || attributeNames[k].local == "xmlns") continue;
                attributes.push_back({{attributeNames[k].space, attributeNames[k].local}, attributeValues[k]});
            }
            const XmlName element{name.space, name.local};
            if (!handler.StartElement(element, attributes, where) || (empty && !handler.EndElement(element, where))) {
                result.stopped = true;
                return result;
            }
        } else if (type == XmlNodeType_EndElement) {
            const NodeName name = CurrentName(reader.Get());
            if (!handler.EndElement({name.space, name.local}, where)) {
                result.stopped = true;
                return result;
            }
        } else if (type == XmlNodeType_Text || type == XmlNodeType_CDATA || type == XmlNodeType_Whitespace) {
            const WCHAR* value = nullptr;
            UINT length = 0;
            if (SUCCEEDED(reader->GetValue(&value, &length)) && !handler.Text(Utf8(value, length))) {
                result.stopped = true;
                return result;
            }
        }
    }
    result.line = where.Line();
    if (FAILED(status)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
        return fail(std::string("XML として読めません (XmlLite ") + code + ")");
    }
    if (!sawElement) return fail("XML として読めません (要素がありません)");
    return result;
}

} // namespace tavrik

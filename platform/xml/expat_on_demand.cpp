// expat loaded when the first parser is made, instead of by the system's loader at every start:
// most runs (a memory point file's conversion, a listing) parse no XML, and loading a library
// costs a short run some 3 %. The functions of expat that the parser calls are defined here and
// hand each call on to the system's shared library, found by its name the first time; they are
// hidden, so that no other library of the process takes them for expat's own.
#include <atomic>
#include <dlfcn.h>
#include <expat.h>
#include <new>

namespace {

struct ExpatFunctions {
    decltype(&::XML_ParserCreateNS) parserCreateNS = nullptr;
    decltype(&::XML_ParserFree) parserFree = nullptr;
    decltype(&::XML_SetUserData) setUserData = nullptr;
    decltype(&::XML_SetElementHandler) setElementHandler = nullptr;
    decltype(&::XML_SetCharacterDataHandler) setCharacterDataHandler = nullptr;
    decltype(&::XML_SetStartDoctypeDeclHandler) setStartDoctypeDeclHandler = nullptr;
    decltype(&::XML_StopParser) stopParser = nullptr;
    decltype(&::XML_Parse) parse = nullptr;
    decltype(&::XML_GetErrorCode) getErrorCode = nullptr;
    decltype(&::XML_GetCurrentLineNumber) getCurrentLineNumber = nullptr;
    decltype(&::XML_GetCurrentByteIndex) getCurrentByteIndex = nullptr;
    decltype(&::XML_GetInputContext) getInputContext = nullptr;
};

template <typename Function> bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// The library's functions. The program depends on the library (the package names it, the build
// needs it), so what keeps it from loading is memory to map it in: raised as any allocation
// that fails, and tried again the next time.
const ExpatFunctions& Expat()
{
    static std::atomic<const ExpatFunctions*> loaded{nullptr};
    if (const ExpatFunctions* const functions = loaded.load()) return *functions;
    void* const library = ::dlopen("libexpat.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::bad_alloc();
    static ExpatFunctions f;
    const bool all = Find(library, "XML_ParserCreateNS", f.parserCreateNS) &&
                     Find(library, "XML_ParserFree", f.parserFree) && Find(library, "XML_SetUserData", f.setUserData) &&
                     Find(library, "XML_SetElementHandler", f.setElementHandler) &&
                     Find(library, "XML_SetCharacterDataHandler", f.setCharacterDataHandler) &&
                     Find(library, "XML_SetStartDoctypeDeclHandler", f.setStartDoctypeDeclHandler) &&
                     Find(library, "XML_StopParser", f.stopParser) && Find(library, "XML_Parse", f.parse) &&
                     Find(library, "XML_GetErrorCode", f.getErrorCode) &&
                     Find(library, "XML_GetCurrentLineNumber", f.getCurrentLineNumber) &&
                     Find(library, "XML_GetCurrentByteIndex", f.getCurrentByteIndex) &&
                     Find(library, "XML_GetInputContext", f.getInputContext);
    if (!all) throw std::bad_alloc(); // a library of that name without expat's functions: none
    loaded = &f;
    return f;
}

} // namespace

extern "C" {

XML_Parser XMLCALL XML_ParserCreateNS(const XML_Char* encoding, XML_Char namespaceSeparator)
{
    return Expat().parserCreateNS(encoding, namespaceSeparator);
}

void XMLCALL XML_ParserFree(XML_Parser parser) { Expat().parserFree(parser); }

void XMLCALL XML_SetUserData(XML_Parser parser, void* userData) { Expat().setUserData(parser, userData); }

void XMLCALL XML_SetElementHandler(XML_Parser parser, XML_StartElementHandler start, XML_EndElementHandler end)
{
    Expat().setElementHandler(parser, start, end);
}

void XMLCALL XML_SetCharacterDataHandler(XML_Parser parser, XML_CharacterDataHandler handler)
{
    Expat().setCharacterDataHandler(parser, handler);
}

void XMLCALL XML_SetStartDoctypeDeclHandler(XML_Parser parser, XML_StartDoctypeDeclHandler start)
{
    Expat().setStartDoctypeDeclHandler(parser, start);
}

enum XML_Status XMLCALL XML_StopParser(XML_Parser parser, XML_Bool resumable)
{
    return Expat().stopParser(parser, resumable);
}

enum XML_Status XMLCALL XML_Parse(XML_Parser parser, const char* s, int len, int isFinal)
{
    return Expat().parse(parser, s, len, isFinal);
}

enum XML_Error XMLCALL XML_GetErrorCode(XML_Parser parser) { return Expat().getErrorCode(parser); }

XML_Size XMLCALL XML_GetCurrentLineNumber(XML_Parser parser) { return Expat().getCurrentLineNumber(parser); }

XML_Index XMLCALL XML_GetCurrentByteIndex(XML_Parser parser) { return Expat().getCurrentByteIndex(parser); }

const char* XMLCALL XML_GetInputContext(XML_Parser parser, int* offset, int* size)
{
    return Expat().getInputContext(parser, offset, size);
}

} // extern "C"

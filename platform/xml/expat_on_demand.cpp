// expat loaded when the first parser is made, instead of by the system's loader at every start:
// most runs (a memory point file's conversion, a listing) parse no XML, and loading a library
// costs a short run some 3 %. The functions of expat that the parser calls are defined here and
// hand each call on to the system's shared library, found by its name the first time; they are
// hidden, so that no other library of the process takes them for expat's own.
#include <atomic>
#include <expat.h>
#include <new>

#include "platform/on_demand_library.h"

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

using tavrik::FindFunction;

// The library's functions, loaded the first time.
const ExpatFunctions& Expat()
{
    static std::atomic<const ExpatFunctions*> loaded{nullptr};
    if (const ExpatFunctions* const functions = loaded.load()) return *functions;
    void* const library = tavrik::OpenOnDemand("libexpat.so.1");
    static ExpatFunctions f;
    const bool all = FindFunction(library, "XML_ParserCreateNS", f.parserCreateNS) &&
                     FindFunction(library, "XML_ParserFree", f.parserFree) && FindFunction(library, "XML_SetUserData", f.setUserData) &&
                     FindFunction(library, "XML_SetElementHandler", f.setElementHandler) &&
                     FindFunction(library, "XML_SetCharacterDataHandler", f.setCharacterDataHandler) &&
                     FindFunction(library, "XML_SetStartDoctypeDeclHandler", f.setStartDoctypeDeclHandler) &&
                     FindFunction(library, "XML_StopParser", f.stopParser) && FindFunction(library, "XML_Parse", f.parse) &&
                     FindFunction(library, "XML_GetErrorCode", f.getErrorCode) &&
                     FindFunction(library, "XML_GetCurrentLineNumber", f.getCurrentLineNumber) &&
                     FindFunction(library, "XML_GetCurrentByteIndex", f.getCurrentByteIndex) &&
                     FindFunction(library, "XML_GetInputContext", f.getInputContext);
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

#pragma once

#include <string>
#include <string_view>

#include "platform/ascii_case.h" // an extension is matched in any case of its letters

namespace tavrik {

// The text encoding of paths. Code page 932 has double-byte characters whose second byte can
// look like a separator or a period; UTF-8 never puts an ASCII byte inside a character.
enum class CodePage { Utf8, Cp932 };

// The encoding of paths and user-interface texts on this platform.
constexpr CodePage kPlatformCodePage = CodePage::Utf8;

// True for a first byte of a code-page-932 double-byte character (0x81-0x9F, 0xE0-0xFC).
bool IsCp932LeadByte(unsigned char byte);

// True when, for this code page, `byte` opens a double-byte character.
bool IsLeadByte(unsigned char byte, CodePage codePage);

struct PathParts {
    std::string drive;     // "C:" or empty
    std::string directory; // up to and including the last '\' or '/', or empty
    std::string baseName;
    std::string extension; // with its leading period, or empty
};

// Splits a path into drive, directory, base name and extension. Parts are never cut, whatever
// their length; a lone lead byte at the end is taken as an ordinary last byte.
PathParts SplitPath(std::string_view path, CodePage codePage);

// Joins the parts: drive letter and colon, the directory with a separator appended when it
// does not end in one ('\' for code page 932, '/' for UTF-8), the base name, the extension
// with a period put before it when it has none.
std::string MakePath(const PathParts& parts, CodePage codePage);

} // namespace tavrik

#pragma once

#include <string>
#include <string_view>

#include "core/text/utf8.h"

namespace tavrik {

// The text with every control character (C0 and DEL) shown as "\xNN", so that one point
// always stays on one line of the terminal.
std::string VisibleText(std::string_view utf8);

// The text as a JSON string literal, quotes included. Bytes that are not part of valid UTF-8
// are shown as the text "\xNN" (its backslash escaped), so the document is always valid JSON.
std::string JsonString(std::string_view text);

// The bytes as upper-case hexadecimal digits, two for each byte ("FF41").
std::string HexBytes(std::string_view bytes);

} // namespace tavrik

#pragma once

#include <string>
#include <string_view>

#include "core/text/utf8.h"

namespace tavrik {

// The text as it may go to a terminal: every control character (C0, DEL and C1) and every
// byte that is not part of valid UTF-8 shown as "\xNN", so that a name, a path or an argument
// always stays on its line and never steers the terminal. Point names, paths and arguments all
// go through it.
std::string VisibleText(std::string_view text);

// The text as a JSON string literal, quotes included. Bytes that are not part of valid UTF-8
// are shown as the text "\xNN" (its backslash escaped), so the document is always valid JSON.
std::string JsonString(std::string_view text);

// The bytes as upper-case hexadecimal digits, two for each byte ("FF41").
std::string HexBytes(std::string_view bytes);

} // namespace tavrik

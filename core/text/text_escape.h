#pragma once

#include <string>
#include <string_view>

#include "core/text/utf8.h"

namespace tavrik {

// True for a character that steers a terminal or a display, or shows as nothing: the C0 and
// C1 controls, DEL, the bidirectional controls (U+202A-202E, U+2066-2069), the zero-width
// characters and marks (U+200B-200F), the line and paragraph separators (U+2028, U+2029) and
// U+FEFF. No point name keeps one: the writers put 〓 in its place, and every text output escapes it.
bool IsHiddenCharacter(char32_t c);

// The text as it may go to a terminal: every character of IsHiddenCharacter and every byte
// that is not part of valid UTF-8 shown as "\xNN" bytes, so that a name, a path or an argument
// always stays on its line, in its order, and never steers the terminal. Point names, paths
// and arguments all go through it.
std::string VisibleText(std::string_view text);

// The text as a JSON string literal, quotes included, every character of IsHiddenCharacter as
// a \u escape. Bytes that are not part of valid UTF-8
// are shown as the text "\xNN" (its backslash escaped), so the document is always valid JSON.
std::string JsonString(std::string_view text);

// The bytes as upper-case hexadecimal digits, two for each byte ("FF41").
std::string HexBytes(std::string_view bytes);

} // namespace tavrik

#pragma once

#include <string>
#include <string_view>

namespace tavrik {

// Appends UTF-8 text as XML character data or attribute value: & < > " ' escaped, a carriage
// return as a character reference so that readers keep it, and every byte that is not valid
// UTF-8 and every character XML 1.0 does not allow (control characters other than tab, line
// feed and carriage return, U+FFFE, U+FFFF) as U+FFFD.
void AppendXmlEscaped(std::string& out, std::string_view text);

} // namespace tavrik

#pragma once

#include <string_view>

namespace tavrik {

// The value C's `atol` reads from the start of a text: leading white space, an optional sign,
// then the leading digits; 0 when there are none. Wraps instead of overflowing.
long LeadingNumber(std::string_view text);

} // namespace tavrik

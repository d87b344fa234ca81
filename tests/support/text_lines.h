#pragma once

#include <string>
#include <vector>

namespace tavrik::testing {

// The lines of a text, without their line breaks; a last line without one counts too.
std::vector<std::string> Lines(const std::string& text);

} // namespace tavrik::testing

#pragma once

#include <string>

namespace tavrik {

// The process's current working directory with a '/' at its end, the same form as the folder
// DeriveOutputPath gives; empty when it cannot be read.
std::string CurrentFolder();

} // namespace tavrik

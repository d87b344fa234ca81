#pragma once

#include <string>

namespace tavrik {

// The process's current working directory in UTF-8 with the system's separator at its end, the
// form of the folder DeriveOutputPath gives; empty when it cannot be read.
std::string CurrentFolder();

} // namespace tavrik

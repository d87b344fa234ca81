#pragma once

#include <string>

namespace tavrik::win32 {

// The file name of this program's executable without folder and extension
// ("C:\Tools\tavrik-cli.exe" -> "tavrik-cli"), from the module file name.
std::string ApplicationNameOfThisProgram();

} // namespace tavrik::win32

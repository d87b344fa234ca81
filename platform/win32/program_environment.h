#pragma once

#include <string>
#include <vector>

namespace tavrik::win32 {

// The file name of this program's executable without folder and extension
// ("C:\Tools\tavrik-cli.exe" -> "tavrik-cli"), from the module file name.
std::string ApplicationNameOfThisProgram();

// wmain's arguments in UTF-8, the program's name left out.
std::vector<std::string> ArgumentsAsUtf8(int argc, wchar_t** argv);

// The current drive and folder with a '\' at its end ("C:\データ\"); empty when it cannot be read.
std::string CurrentDriveFolder();

} // namespace tavrik::win32

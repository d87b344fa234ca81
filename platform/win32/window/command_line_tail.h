#pragma once

#include <string_view>

namespace tavrik::win32 {

// What follows the program's name on a Windows command line: the name is skipped up to its
// closing quote mark when it starts with one, else up to the first character up to 0x20;
// then every character up to 0x20. The rest comes as it is, quote marks and all.
std::wstring_view CommandLineTail(std::wstring_view commandLine);

} // namespace tavrik::win32

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrik::win32 {

// True when the file name `name` matches `pattern`: * stands for any characters, none
// included, ? for exactly one (a surrogate pair is one), other letters match in any case.
bool MatchesWildcardPattern(std::wstring_view name, std::wstring_view pattern);

// The arguments of the command line `commandLine` (GetCommandLineW), the program's name left
// out, with each pattern expanded as the C runtime's wildcard expansion would, but against
// the files' long names only: an argument that had no quote marks and has * or ? in its last
// part becomes the files of its folder whose long names match, sorted, the folder as it was
// typed before each; folders are left out. A quoted argument, or a pattern that matches no
// file, stays as it is; the file reader then says that no file matches it.
std::vector<std::wstring> ArgumentsWithPatternsExpanded(std::wstring_view commandLine);

// This program's arguments so expanded, in UTF-8.
std::vector<std::string> ExpandedArgumentsAsUtf8();

} // namespace tavrik::win32

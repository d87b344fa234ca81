#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrik::win32 {

// One argument of a command line, and whether any quote mark took part in it.
struct CommandLineWord {
    std::wstring text;
    bool quoted = false;
};

// A whole Windows command line (GetCommandLineW) split into arguments as the C runtime splits
// it for wmain, the program's name first: the name ends at the first space or tab outside
// quote marks, whose marks it drops. In the arguments, spaces and tabs outside quote marks
// part them; 2n backslashes before a quote mark are n backslashes and the mark opens or closes
// a quoted stretch, 2n+1 are n and a literal mark; "" inside a quoted stretch is one literal
// mark; other backslashes are themselves.
std::vector<CommandLineWord> SplitCommandLine(std::wstring_view commandLine);

} // namespace tavrik::win32

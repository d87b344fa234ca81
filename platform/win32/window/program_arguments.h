#pragma once

#include <string>
#include <vector>

namespace tavrik::win32 {

// The window program's arguments as CWinApp::Run takes them: the program's name, then what
// follows it on the command line (GetCommandLineW) as one text, when anything does, to which
// the shell's first-token rule then applies as it stands. A command line of the one-file
// switch gives the switch and its file instead, taken whole.
std::vector<std::string> WindowProgramArguments();

} // namespace tavrik::win32

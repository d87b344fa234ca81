#pragma once

#include <string>
#include <vector>

namespace tavrik::win32 {

// The window program's arguments as CWinApp::Run takes them: the program's name, then what
// follows it on the command line (GetCommandLineW) as one text, when anything does. The
// shell's first-token rule then applies to that text as it stands.
std::vector<std::string> WindowProgramArguments();

} // namespace tavrik::win32

#pragma once

#include <functional>

namespace tavrik {

// The desktop program: the Qt application, the Qt window backend and the converter's
// application object run with the program's arguments; returns the exit code.
// `onQtReady` (if given) runs once Qt is set up, before any window exists.
int RunDesktopProgram(int argc, char** argv, const std::function<void()>& onQtReady = {});

} // namespace tavrik

#pragma once

namespace tavrik::win32 {

// True when this program is the only process of its console and reads and writes that console:
// Explorer started it on a double-click, in a console that closes when it ends. A program run
// from a prompt shares the console with the shell; one run by a script has its streams
// redirected.
bool RunsInAConsoleOfItsOwn();

// Waits until the user presses Enter in the console, throwing away what was typed before.
void WaitForEnterKey();

} // namespace tavrik::win32

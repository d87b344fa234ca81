// tavrik.exe: the converter's shell on the Win32 window backend, with the arguments Windows
// gives the program as its command line.
#include "app/converter_app.h"
#include "platform/clock.h"
#include "platform/win32/window/program_arguments.h"
#include "platform/win32/window/win32_window_backend.h"

int main()
{
    tavrik::win32::CWin32WindowBackend backend;
    tavrik::CSystemClock clock;
    tavrik::CConverterApp app(backend, clock);
    return app.Run(tavrik::win32::WindowProgramArguments());
}

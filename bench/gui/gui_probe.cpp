// The desktop program exactly as tavrik runs it, ended once its main window has been shown.
#include "bench/gui/shown_probe.h"
#include "desktop/qt_desktop_program.h"

int main(int argc, char** argv) { return tavrik::RunDesktopProgram(argc, argv, tavrik::bench::ExitWhenADialogIsShown); }

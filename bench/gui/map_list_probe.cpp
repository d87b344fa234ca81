// The desktop program exactly as tavrik runs it, ended once a dialog showing a list of 250
// points has been painted: started with a map file of 250 points, that is the map dialog.
#include "bench/gui/shown_probe.h"
#include "desktop/qt_desktop_program.h"

int main(int argc, char** argv)
{
    return tavrik::RunDesktopProgram(argc, argv, [] { tavrik::bench::ExitWhenAListIsShown(250); });
}

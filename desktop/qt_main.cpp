/*
 * Hands the arguments to RunDesktopProgram and returns its exit code.
 */
#include "desktop/qt_desktop_program.h"

int main(int argc, char** argv) { return tavrik::RunDesktopProgram(argc, argv); }

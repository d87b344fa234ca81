#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/qt/qt_application.h"

// The Qt application lives for the whole test program, as in the desktop program; without a
// platform chosen the windows are made offscreen, so no display is needed. The user's data
// folder is the tests' own, which holds this tree's MIME type: the file dialogs name memory
// point files as an installed Tavrik has them named, with the package installed or not.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_DATA_HOME", TAVRIK_GUI_DATA_DIR, 1);
    ::testing::InitGoogleTest(&argc, argv);
    tavrik::CQtApplication qt(argv[0]);
    return RUN_ALL_TESTS();
}

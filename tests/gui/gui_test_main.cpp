#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/qt/qt_application.h"

// The Qt application lives for the whole test program, as in the desktop program; without a
// platform chosen the windows are made offscreen, so no display is needed.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    tavrik::CQtApplication qt(argv[0]);
    return RUN_ALL_TESTS();
}

#pragma once

#include <QtGlobal>
#include <string>
#include <vector>

namespace tavrik {

// Held while the QApplication is made. Where Qt finds no display to connect to it ends the
// program with a fatal message and an abort (exit 134, a core dump); under the guard the
// program says so in one line on standard error instead and ends with exit status 1. Qt's
// messages of the start are held back meanwhile and printed once the start succeeded.
class CQtStartGuard {
public:
    CQtStartGuard();
    ~CQtStartGuard();
    CQtStartGuard(const CQtStartGuard&) = delete;
    CQtStartGuard& operator=(const CQtStartGuard&) = delete;

private:
    QtMessageHandler previous;
};

} // namespace tavrik

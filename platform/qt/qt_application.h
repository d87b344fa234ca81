#pragma once

#include <memory>

class QApplication;
class QTranslator;

namespace tavrik {

// The Qt side of the desktop program, made before any window: the QApplication (given only
// the program's name, so that every argument stays the program's own), Qt's own texts in
// Japanese like the rest of the window (in every locale), the dialog style (CDialogStyle), the
// application icon and the desktop entry's name.
class CQtApplication {
public:
    explicit CQtApplication(const char* programPath);
    ~CQtApplication();
    CQtApplication(const CQtApplication&) = delete;
    CQtApplication& operator=(const CQtApplication&) = delete;

private:
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> application;
    std::unique_ptr<QTranslator> translator;
};

} // namespace tavrik

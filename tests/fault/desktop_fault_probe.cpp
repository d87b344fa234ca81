// The desktop program, offscreen, with a user who presses Convert once, answers every message
// box (printing its text on standard output) and then closes the window. Exits with the
// program's exit code, or 3 when the user's steps did not all run.

#include <iostream>
#include <memory>

#include <QDialog>
#include <QMessageBox>

#include "desktop/qt_desktop_program.h"
#include "res/resource_ids.h"
#include "tests/gui/user_script.h"

int main(int argc, char** argv)
{
    using namespace tavrik;
    using namespace tavrik::testing;
    std::unique_ptr<CUserScript> user;
    const auto answer = [](QMessageBox* box) {
        std::cout << "message: " << box->text().toStdString() << std::endl;
        PressOk(box);
    };
    const int code = RunDesktopProgram(argc, argv, [&] {
        user = std::make_unique<CUserScript>();
        user->InWindow(IDD_CONVERTER_DIALOG, [](QDialog* window) { PressEnter(window); })
            .InMessageBox(answer)
            .InWindow(IDD_CONVERTER_DIALOG, [](QDialog* window) {
                std::cout << "window still open" << std::endl;
                PressEscape(window);
            });
    });
    if (!user || user->Remaining() != 0 || !user->Failures().empty()) {
        if (user)
            for (const std::string& failure : user->Failures()) std::cout << "failure: " << failure << std::endl;
        return 3;
    }
    return code;
}

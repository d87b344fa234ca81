#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "platform/window/window_ids.h"

class QDialog;
class QFileDialog;
class QMenu;
class QMessageBox;
class QWidget;

namespace tavrik::testing {

// What a user does, step by step, while the program runs its modal windows: each step waits
// until its kind of window is the one in front and idle, then acts on it. A step that finds
// nothing to act on for a while fails the test and the windows are closed, so a wrong flow
// ends instead of hanging.
class CUserScript {
public:
    CUserScript();
    ~CUserScript();
    CUserScript(const CUserScript&) = delete;
    CUserScript& operator=(const CUserScript&) = delete;

    // A dialog window built from template `templateId`.
    CUserScript& InWindow(int templateId, std::function<void(QDialog*)> action);
    CUserScript& InMessageBox(std::function<void(QMessageBox*)> action);
    CUserScript& InFileDialog(std::function<void(QFileDialog*)> action);
    // An open menu (the menu bar's or a context menu).
    CUserScript& InMenu(std::function<void(QMenu*)> action);
    // Esc in the window built from `templateId`, then its question (Yes and No) answered with
    // `answer`, IDYES or IDNO: the way out of a dialog that asks before discarding its work.
    CUserScript& EscapeAnswering(int templateId, int answer);

    // Steps not yet run; the test checks that none is left.
    std::size_t Remaining() const { return steps.size(); }
    const std::vector<std::string>& Failures() const { return failures; }

private:
    enum class Kind { Window, MessageBox, FileDialog, Menu };
    struct Step {
        Kind kind;
        int templateId = 0;
        std::function<void(QWidget*)> action;
    };

    CUserScript& Add(Step step);
    void Tick();
    QWidget* Target(const Step& step) const;
    void GiveUp();

    std::deque<Step> steps;
    std::vector<std::string> failures;
    int idleTicks = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// Closes a message box with its single button, checking it has only one.
void PressOk(QMessageBox* box);
// Presses Enter / Esc in the focused control of a window.
void PressEnter(QWidget* window);
void PressEscape(QWidget* window);
// Types into an edit field as a user does: focus on it, select everything, type.
void TypeInto(QWidget* edit, const QString& text);
// Chooses the item with this text in an open menu.
void ChooseMenuItem(QMenu* menu, const QString& text);

} // namespace tavrik::testing

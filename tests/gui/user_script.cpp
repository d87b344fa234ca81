/*
 * Plays a queue of user actions against the program's popups and modal windows, driven by a timer,
 * so a test can act while the program sits in a modal loop. A tick looks at the front step only,
 * asks Target for a matching window, and runs the step once there is one, so steps run in the
 * order they were added. When nothing matches for too long, GiveUp notes a failure as text, drops
 * the other steps and closes what is open. The functions at the end send the key presses and
 * clicks that steps are made of.
 */
#include "tests/gui/user_script.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "tests/gui/gui_helpers.h"

namespace tavrik::testing {

namespace {

// The give-up time is counted in ticks, so it changes with this value: 5 ms times 2000 is 10 s.
constexpr int kTickMs = 5;
// About ten seconds without a window to act on.
constexpr int kGiveUpTicks = 2000;

std::string Describe(QWidget* widget)
{
    if (widget == nullptr) return "no window";
    std::string text = widget->metaObject()->className();
    text += " \"" + widget->windowTitle().toStdString() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(widget)) text += ": " + box->text().toStdString();
    return text;
}

// True when every other open dialog is an owner of `window`: no box or dialog above it is
// still on its way out.
bool IsFrontmost(QWidget* window)
{
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || qobject_cast<QDialog*>(other) == nullptr) continue;
        bool owner = false;
        // A message box whose parent is dialog A passes, since A is found on its parent chain; A
        // itself fails while that box exists.
        for (QWidget* up = window->parentWidget(); up != nullptr; up = up->parentWidget())
            if (up == other) owner = true;
        if (!owner) return false;
    }
    return true;
}

} // namespace

CUserScript::CUserScript()
{
    // The timer has no receiver to cancel it, so the callback holds its own share of the flag and
    // reads it before touching `this`.
    std::shared_ptr<bool> flag = alive;
    QTimer::singleShot(kTickMs, [this, flag] {
        if (*flag) Tick();
    });
}

CUserScript::~CUserScript() { *alive = false; }

CUserScript& CUserScript::Add(Step step)
{
    steps.push_back(std::move(step));
    return *this;
}

CUserScript& CUserScript::InWindow(int templateId, std::function<void(QDialog*)> action)
{
    return Add({Kind::Window, templateId, [action](QWidget* w) { action(static_cast<QDialog*>(w)); }});
}

CUserScript& CUserScript::InMessageBox(std::function<void(QMessageBox*)> action)
{
    return Add({Kind::MessageBox, 0, [action](QWidget* w) { action(static_cast<QMessageBox*>(w)); }});
}

CUserScript& CUserScript::EscapeAnswering(int templateId, int answer)
{
    InWindow(templateId, [](QDialog* window) { PressEscape(window); });
    return InMessageBox([answer](QMessageBox* box) {
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No) << "Esc asks: " << box->text().toStdString();
        QAbstractButton* button = box->button(answer == IDYES ? QMessageBox::Yes : QMessageBox::No);
        if (button != nullptr)
            button->click();
        else
            box->done(QMessageBox::No);
    });
}

CUserScript& CUserScript::InFileDialog(std::function<void(QFileDialog*)> action)
{
    return Add({Kind::FileDialog, 0, [action](QWidget* w) { action(static_cast<QFileDialog*>(w)); }});
}

CUserScript& CUserScript::InMenu(std::function<void(QMenu*)> action)
{
    return Add({Kind::Menu, 0, [action](QWidget* w) { action(static_cast<QMenu*>(w)); }});
}

QWidget* CUserScript::Target(const Step& step) const
{
    if (step.kind == Kind::Menu) {
        QWidget* popup = QApplication::activePopupWidget();
        return qobject_cast<QMenu*>(popup) && popup->isVisible() ? popup : nullptr;
    }
    // An open popup, such as a combo box's list, holds back the other kinds of step until it
    // closes.
    if (QApplication::activePopupWidget() != nullptr) return nullptr;
    QWidget* front = QApplication::activeModalWidget();
    if (front == nullptr || !front->isVisible() || !IsFrontmost(front)) return nullptr;
    switch (step.kind) {
    case Kind::Window:
        // Windows are told apart by object name: a step for template 7 waits for "dialog7".
        return front->objectName() == QStringLiteral("dialog%1").arg(step.templateId) ? front : nullptr;
    case Kind::MessageBox: return qobject_cast<QMessageBox*>(front) ? front : nullptr;
    case Kind::FileDialog: return qobject_cast<QFileDialog*>(front) ? front : nullptr;
    case Kind::Menu: break;
    }
    return nullptr;
}

void CUserScript::Tick()
{
    // The next tick is due before a step acts: a step that opens a modal window waits in
    // that window's loop, and the following steps run inside it.
    std::shared_ptr<bool> flag = alive;
    QTimer::singleShot(kTickMs, [this, flag] {
        if (*flag) Tick();
    });
    // With no steps waiting, idle ticks are not counted, so an empty script never gives up.
    if (steps.empty()) return;
    QWidget* target = Target(steps.front());
    if (target == nullptr) {
        if (++idleTicks >= kGiveUpTicks) GiveUp();
        return;
    }
    idleTicks = 0;
    // The step leaves the queue before it acts, because ticks nested in its action look at the
    // front again and would otherwise find this same step.
    Step step = std::move(steps.front());
    steps.pop_front();
    step.action(target);
}

void CUserScript::GiveUp()
{
    QWidget* front = QApplication::activePopupWidget();
    if (front == nullptr) front = QApplication::activeModalWidget();
    failures.push_back("a step found no window to act on; in front: " + Describe(front));
    // Remaining() is 0 after this, so only Failures() shows that the script gave up.
    steps.clear();
    // Close everything from the front, so that the program's loop ends.
    QTimer::singleShot(0, [] {
        // The bound ends the loop even when a window refuses to close.
        for (int i = 0; i < 20; ++i) {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
                continue;
            }
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) break;
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->done(QMessageBox::Ok);
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(QDialog::Rejected);
            QCoreApplication::processEvents();
        }
    });
}

void PressOk(QMessageBox* box)
{
    const QList<QAbstractButton*> buttons = box->buttons();
    // These checks don't stop the function, so the click still closes the box and its modal loop
    // can end.
    EXPECT_EQ(buttons.size(), 1) << "a message box has a single OK button";
    EXPECT_EQ(ButtonsWithIcons(box), QStringList()) << "dialog buttons carry no icons";
    if (!buttons.isEmpty()) buttons.first()->click();
}

void PressEnter(QWidget* window)
{
    QWidget* focused = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(focused, Qt::Key_Return);
}

void PressEscape(QWidget* window)
{
    QWidget* focused = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(focused, Qt::Key_Escape);
}

void TypeInto(QWidget* edit, const QString& text)
{
    edit->setFocus(Qt::MouseFocusReason);
    // With everything selected, the first typed key replaces the old text.
    if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
    QTest::keyClicks(edit, text);
}

void ChooseMenuItem(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        // The match is on the action's full text, including any & that marks a mnemonic.
        if (action->text() != text) continue;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        return;
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
    // A menu left open would keep Target from finding windows for the steps after it.
    menu->close();
}

} // namespace tavrik::testing

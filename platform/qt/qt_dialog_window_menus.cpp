// The window's keys that open menus, and its system menu.
#include "platform/qt/qt_dialog_window.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "platform/qt/dialog_widget.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/report_list.h"
#include "platform/window/window_ids.h"

namespace tavrik {

void CQtDialogWindow::BindWindowKeys()
{
    const auto bind = [this](const QKeySequence& keys, void (CQtDialogWindow::*action)()) {
        // Window shortcuts come before the focused control sees the key: Alt+Space never
        // reaches a push button as Space.
        auto* shortcut = new QShortcut(keys, dialog);
        QObject::connect(shortcut, &QShortcut::activated, dialog, [this, action] { (this->*action)(); });
    };
    if (HasSystemMenu()) bind(QKeySequence(Qt::ALT | Qt::Key_Space), &CQtDialogWindow::ShowSystemMenuByKeyboard);
    bind(QKeySequence(Qt::SHIFT | Qt::Key_F10), &CQtDialogWindow::ShowContextMenuOfFocus);
    bind(QKeySequence(Qt::Key_Menu), &CQtDialogWindow::ShowContextMenuOfFocus);
    if (menuBar) bind(QKeySequence(Qt::Key_F10), &CQtDialogWindow::ToggleMenuBarKeyboard);
}

void CQtDialogWindow::ShowSystemMenuByKeyboard()
{
    if (dialog) ShowSystemMenu(dialog->mapToGlobal(QPoint(0, 0)));
}

void CQtDialogWindow::ShowContextMenuOfFocus()
{
    if (!dialog) return;
    // As a right click on the focused control: an edit field offers its own menu, every other
    // control the system menu, below its top left corner.
    QWidget* target = dialog->focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        const QPoint pos(edit->width() / 2, edit->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, pos, edit->mapToGlobal(pos));
        QApplication::sendEvent(edit, &event);
        return;
    }
    // A report list with a row menu opens it at its focused row.
    if (auto* list = dynamic_cast<CReportList*>(target)) {
        const QPoint pos(0, 0);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, pos, list->mapToGlobal(pos));
        event.ignore();
        QApplication::sendEvent(list, &event);
        if (event.isAccepted()) return;
    }
    if (target == nullptr) target = client;
    ShowSystemMenu(target->mapToGlobal(QPoint(0, target->height())));
}

void CQtDialogWindow::ToggleMenuBarKeyboard()
{
    if (!dialog || !menuBar) return;
    // The menu bar takes and gives back the keyboard on Alt pressed and released alone; F10
    // does the same by handing the window that key as the keyboard delivers it.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    override.ignore();
    QApplication::sendEvent(dialog, &override);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(dialog, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(dialog, &release);
}

bool CQtDialogWindow::HasSystemMenu() const { return dialogTemplate.style.systemMenu; }

void CQtDialogWindow::AppendSystemMenuSeparator()
{
    if (HasSystemMenu()) systemMenu.push_back({true, 0, {}});
}

void CQtDialogWindow::AppendSystemMenuItem(unsigned id, const std::string& text)
{
    if (HasSystemMenu()) systemMenu.push_back({false, id, text});
}

void CQtDialogWindow::ShowSystemMenu(const QPoint& globalPos)
{
    if (!dialog || !HasSystemMenu()) return;
    QMenu menu(dialog);
    menu.setObjectName(QStringLiteral("systemMenu"));
    menu.setFont(dialog->font());
    if (dialogTemplate.style.minimizeBox) {
        QObject::connect(menu.addAction(QStringLiteral("最小化(&N)")), &QAction::triggered, dialog,
                         [this] { dialog->showMinimized(); });
    }
    QAction* close = menu.addAction(QStringLiteral("閉じる(&C)\tAlt+F4"));
    unsigned chosen = 0;
    QObject::connect(close, &QAction::triggered, dialog, [&chosen] { chosen = SC_CLOSE; });
    for (const SystemMenuEntry& entry : systemMenu) {
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        const unsigned id = entry.id;
        QObject::connect(menu.addAction(ToQt(entry.text)), &QAction::triggered, dialog,
                         [&chosen, id] { chosen = id; });
    }
    menu.exec(globalPos);
    // The menu has closed; the command may now open modal windows or end the dialog.
    if (chosen != 0) events.OnSysCommand(chosen);
}

} // namespace tavrik

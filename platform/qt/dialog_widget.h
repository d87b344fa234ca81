#pragma once

#include <functional>

#include <QDialog>

namespace tavrik {

class CQtDialogWindow;
class IWindowEvents;

// The top-level widget of a dialog window: Esc and the close box become the dialog's cancel
// command and close system command instead of closing the window; the dialog decides.
class CDialogWidget : public QDialog {
public:
    CDialogWidget(IWindowEvents& events, QWidget* owner, Qt::WindowFlags flags);

    // Called after each change of size (resizable dialogs).
    std::function<void()> onResized;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    IWindowEvents& events;
};

// The client area under the menu bar, parent of the controls. A right click on its background
// (or on a control that has no menu of its own) offers the window's system menu.
class CDialogClient : public QWidget {
public:
    CDialogClient(CQtDialogWindow& window, QWidget* parent) : QWidget(parent), window(window) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CQtDialogWindow& window;
};

} // namespace tavrik

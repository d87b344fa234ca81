/*
 * Turns the program's requests for windows, message boxes and file dialogs into Qt widgets. Each
 * request first passes its owner through QtWidgetOf, which yields the widget to sit over, or null
 * for none. Message boxes and file dialogs are modal and return once the user has answered, while
 * a dialog window is handed back as an object the caller owns. The calls share no state.
 */
#include "platform/qt/qt_window_backend.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/window/window_ids.h"

namespace tavrik {

namespace {

// The top-level widget of a window this backend made, null for null or another backend's.
QWidget* QtWidgetOf(IWindow* window)
{
    // The cast gives null for a null pointer too, so callers need not test the owner first.
    auto* qtWindow = dynamic_cast<CQtDialogWindow*>(window);
    return qtWindow ? qtWindow->Dialog() : nullptr;
}

} // namespace

std::unique_ptr<IWindow> CQtWindowBackend::CreateDialogWindow(const DialogTemplate& dialogTemplate,
                                                               IWindowEvents& events, IWindow* owner)
{
    return std::make_unique<CQtDialogWindow>(dialogTemplate, events, QtWidgetOf(owner));
}

void CQtWindowBackend::ShowMessageBox(IWindow* owner, const std::string& text, const std::string& caption,
                                      MessageIcon icon)
{
    QWidget* parent = QtWidgetOf(owner);
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, parent);
    // Paths and messages are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (parent != nullptr) box.setFont(parent->font());
    box.exec();
}

int CQtWindowBackend::AskMessageBox(IWindow* owner, const std::string& text, const std::string& caption,
                                    MessageIcon icon, MessageButtons buttons)
{
    QWidget* parent = QtWidgetOf(owner);
    // Any value other than YesNo gets OK and Cancel, and the returned id follows the same choice.
    const bool yesNo = buttons == MessageButtons::YesNo;
    const QMessageBox::StandardButton accept = yesNo ? QMessageBox::Yes : QMessageBox::Ok;
    const QMessageBox::StandardButton refuse = yesNo ? QMessageBox::No : QMessageBox::Cancel;
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QString::fromStdString(caption), QString::fromStdString(text), accept | refuse, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(accept);
    box.setEscapeButton(refuse); // Esc and the close box refuse
    if (parent != nullptr) box.setFont(parent->font());
    // exec returns the button that ended the box. With YesNo, Esc counts as No, so accepted is
    // false and the result is IDNO; with OK and Cancel the same key gives IDCANCEL.
    const bool accepted = box.exec() == accept;
    if (yesNo) return accepted ? IDYES : IDNO;
    return accepted ? IDOK : IDCANCEL;
}

std::optional<std::string> CQtWindowBackend::RunFileDialog(IWindow* owner, const FileDialogOptions& options)
{
    return RunQtFileDialog(QtWidgetOf(owner), options);
}

std::vector<std::string> CQtWindowBackend::RunOpenFilesDialog(IWindow* owner, const FileDialogOptions& options)
{
    return RunQtOpenFilesDialog(QtWidgetOf(owner), options);
}

} // namespace tavrik

/*
 * Declares the Qt implementation of the window layer's backend interface; it adds no state, and
 * each call names its owner window, which may be null.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/window/window_backend.h"

class QWidget;

namespace tavrik {

// The window layer on Qt 6 Widgets. A QApplication must exist while it is used.
class CQtWindowBackend : public IWindowBackend {
public:
    std::unique_ptr<IWindow> CreateDialogWindow(const DialogTemplate& dialogTemplate, IWindowEvents& events,
                                                IWindow* owner) override;

    void ShowMessageBox(IWindow* owner, const std::string& text, const std::string& caption,
                        MessageIcon icon) override;
    // Returns IDYES or IDNO for YesNo buttons, otherwise IDOK or IDCANCEL; closing the box counts
    // as refusing.
    int AskMessageBox(IWindow* owner, const std::string& text, const std::string& caption, MessageIcon icon,
                      MessageButtons buttons) override;

    std::optional<std::string> RunFileDialog(IWindow* owner, const FileDialogOptions& options) override;
    std::vector<std::string> RunOpenFilesDialog(IWindow* owner, const FileDialogOptions& options) override;
};

} // namespace tavrik

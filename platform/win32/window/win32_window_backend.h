#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/window/window_backend.h"

namespace tavrik::win32 {

// The window layer on the Win32 user interface: dialogs of the dialog manager, MessageBoxW
// and the common file dialogs. Registers the common controls it uses when made; the program's
// manifest selects their version 6.
class CWin32WindowBackend : public IWindowBackend {
public:
    CWin32WindowBackend();

    std::unique_ptr<IWindow> CreateDialogWindow(const DialogTemplate& dialogTemplate, IWindowEvents& events,
                                                IWindow* owner) override;

    void ShowMessageBox(IWindow* owner, const std::string& text, const std::string& caption,
                        MessageIcon icon) override;
    int AskMessageBox(IWindow* owner, const std::string& text, const std::string& caption, MessageIcon icon,
                      MessageButtons buttons) override;

    std::optional<std::string> RunFileDialog(IWindow* owner, const FileDialogOptions& options) override;
    std::vector<std::string> RunOpenFilesDialog(IWindow* owner, const FileDialogOptions& options) override;
};

} // namespace tavrik::win32

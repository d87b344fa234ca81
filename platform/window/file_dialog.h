#pragma once

#include <string>

#include "platform/window/file_dialog_options.h"

namespace tavrik {

class CDialog;
class CWinApp;

// Flags of a file dialog, combined with '|'.
inline constexpr unsigned OFN_OVERWRITEPROMPT = 0x0002;
inline constexpr unsigned OFN_HIDEREADONLY = 0x0004;
inline constexpr unsigned OFN_PATHMUSTEXIST = 0x0800;
inline constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;

// A modal open or save file dialog. Set `options.title` and `options.initialFolder` as needed
// before DoModal.
class CFileDialog {
public:
    // `parent` null: owned by the application's main window.
    CFileDialog(CWinApp& app, bool openMode, std::string defaultExtension, std::string fileName,
                unsigned flags, std::string filter, CDialog* parent = nullptr);

    // IDOK with a chosen file, IDCANCEL when the user cancelled.
    int DoModal();
    // The chosen file's full path (empty before a DoModal that gave IDOK).
    const std::string& GetPathName() const { return pathName; }

    FileDialogOptions options;

private:
    CWinApp& app;
    CDialog* parent;
    std::string pathName;
};

} // namespace tavrik

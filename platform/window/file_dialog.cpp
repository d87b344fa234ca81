/*
 * Collects the arguments of a file dialog into FileDialogOptions and runs it through the
 * application's backend. The constructor shows nothing; DoModal opens the dialog and keeps the
 * chosen path.
 */
#include "platform/window/file_dialog.h"

#include "platform/window/dialog.h"
#include "platform/window/win_app.h"

namespace tavrik {

CFileDialog::CFileDialog(CWinApp& app, bool openMode, std::string defaultExtension, std::string fileName,
                         unsigned flags, std::string filter, CDialog* parent)
    : app(app), parent(parent)
{
    options.openMode = openMode;
    options.defaultExtension = std::move(defaultExtension);
    options.initialFileName = std::move(fileName);
    options.filter = std::move(filter);
    // Only these four flags are carried over; other bits are dropped.
    options.hideReadOnly = (flags & OFN_HIDEREADONLY) != 0;
    options.overwritePrompt = (flags & OFN_OVERWRITEPROMPT) != 0;
    options.pathMustExist = (flags & OFN_PATHMUSTEXIST) != 0;
    options.fileMustExist = (flags & OFN_FILEMUSTEXIST) != 0;
}

int CFileDialog::DoModal()
{
    // The main window is looked up at each call, not at construction; with neither, the dialog is
    // unowned.
    CDialog* owner = parent ? parent : app.GetMainWnd();
    std::optional<std::string> chosen = app.Backend().RunFileDialog(owner ? owner->GetWindow() : nullptr, options);
    // On cancel the path from an earlier run is left as it was.
    if (!chosen) return IDCANCEL;
    pathName = std::move(*chosen);
    return IDOK;
}

} // namespace tavrik

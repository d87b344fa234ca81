#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QFileDialog>
#include <QStringList>

#include "platform/window/file_dialog_options.h"

namespace tavrik {

// Qt's own (non-native) file dialog, configured from the options: its filters match
// extensions in any letter case and "*.*" lists every file, as the program treats names.
class CFileSelectionDialog : public QFileDialog {
public:
    CFileSelectionDialog(QWidget* owner, const FileDialogOptions& options);

    // Refuses a file whose folder does not exist when the options ask for an existing path.
    void accept() override;

private:
    bool pathMustExist;
};

// Runs the dialog modally over `owner`: the chosen file's absolute path, or nothing on cancel.
std::optional<std::string> RunQtFileDialog(QWidget* owner, const FileDialogOptions& options);
// An open dialog in which several existing files may be chosen: their absolute paths, or none
// on cancel.
std::vector<std::string> RunQtOpenFilesDialog(QWidget* owner, const FileDialogOptions& options);

} // namespace tavrik

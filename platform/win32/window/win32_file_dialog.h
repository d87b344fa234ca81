#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/window/file_dialog_options.h"

namespace tavrik::win32 {

// GetOpenFileNameW or GetSaveFileNameW owned by `owner`: the chosen file's full path, or
// nothing when the user cancelled. A saved file's extension that is the default one in other
// letters is given the default's letters ("x.pnt" with "PNT": "x.PNT").
std::optional<std::string> RunWin32FileDialog(HWND owner, const FileDialogOptions& options);
// GetOpenFileNameW with OFN_ALLOWMULTISELECT: the chosen files' full paths, none on cancel.
std::vector<std::string> RunWin32OpenFilesDialog(HWND owner, const FileDialogOptions& options);
// The buffer such a dialog fills: one full path, or a folder and then names, each ended by a
// NUL and the whole by a second NUL.
std::vector<std::string> SplitChosenFiles(const std::wstring& buffer);

} // namespace tavrik::win32

#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/window/file_dialog_options.h"

namespace tavrik::win32 {

// GetOpenFileNameW or GetSaveFileNameW owned by `owner`: the chosen file's full path, or
// nothing when the user cancelled.
std::optional<std::string> RunWin32FileDialog(HWND owner, const FileDialogOptions& options);

} // namespace tavrik::win32

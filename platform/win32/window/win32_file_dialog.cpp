#include "platform/win32/window/win32_file_dialog.h"

#include <commdlg.h>

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace tavrik::win32 {

namespace {

// Room for the longest path the W functions take.
constexpr std::size_t kPathBufferLength = 32768;

// The OPENFILENAMEW flags the options ask for.
DWORD FileDialogFlags(const FileDialogOptions& options)
{
    DWORD flags = OFN_EXPLORER;
    if (options.hideReadOnly) flags |= OFN_HIDEREADONLY;
    if (options.overwritePrompt) flags |= OFN_OVERWRITEPROMPT;
    if (options.pathMustExist) flags |= OFN_PATHMUSTEXIST;
    if (options.fileMustExist) flags |= OFN_FILEMUSTEXIST;
    return flags;
}

// The filter text with each '|' as a NUL, ended by two NULs, as OPENFILENAMEW takes it.
std::wstring FileDialogFilter(const std::string& filter)
{
    std::wstring wide = Utf8ToWide(filter);
    std::replace(wide.begin(), wide.end(), L'|', L'\0');
    // Ends with an empty description whatever the text's own ending.
    wide.append(2, L'\0');
    return wide;
}

} // namespace

std::optional<std::string> RunWin32FileDialog(HWND owner, const FileDialogOptions& options)
{
    std::wstring file = Utf8ToWide(options.initialFileName);
    file.resize(kPathBufferLength, L'\0');
    const std::wstring filter = FileDialogFilter(options.filter);
    const std::wstring title = Utf8ToWide(options.title);
    const std::wstring folder = Utf8ToWide(options.initialFolder);
    const std::wstring extension = Utf8ToWide(options.defaultExtension);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags = FileDialogFlags(options);

    const BOOL chosen = options.openMode ? ::GetOpenFileNameW(&dialog) : ::GetSaveFileNameW(&dialog);
    if (!chosen) return std::nullopt;
    return WideToUtf8(file.c_str());
}

} // namespace tavrik::win32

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
    // The Explorer style also settles the format of a multiple choice: it separates the names with
    // NULs, as SplitChosenFiles expects, where the old style uses spaces.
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
    // "Text|*.txt" becomes "Text", NUL, "*.txt", and the NULs appended below end the list.
    std::replace(wide.begin(), wide.end(), L'|', L'\0');
    // Ends with an empty description whatever the text's own ending.
    wide.append(2, L'\0');
    return wide;
}

// The OPENFILENAMEW of the options with the texts it points into.
class CFileDialogCall {
public:
    CFileDialogCall(HWND owner, const FileDialogOptions& options)
        : file(Utf8ToWide(options.initialFileName)), filter(FileDialogFilter(options.filter)),
          title(Utf8ToWide(options.title)), folder(Utf8ToWide(options.initialFolder)),
          extension(Utf8ToWide(options.defaultExtension))
    {
        // Keeps the initial file name at the front, where the dialog reads it, and fills the rest
        // with NULs. This has to come before file.data() is taken, because growing the string can
        // move its buffer.
        file.resize(kPathBufferLength, L'\0');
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
    }
    // A copied OPENFILENAMEW would still point into the texts of the object it came from.
    CFileDialogCall(const CFileDialogCall&) = delete;
    CFileDialogCall& operator=(const CFileDialogCall&) = delete;

    std::wstring file; // the chosen file or files
    OPENFILENAMEW dialog{};

private:
    std::wstring filter;
    std::wstring title;
    std::wstring folder;
    std::wstring extension;
};

} // namespace

std::vector<std::string> SplitChosenFiles(const std::wstring& buffer)
{
    std::vector<std::wstring> parts;
    // Stops at the first empty string, so the unused NULs behind the list add no parts; a buffer
    // that starts with a NUL gives none.
    for (std::size_t start = 0; start < buffer.size() && buffer[start] != L'\0';) {
        std::size_t end = buffer.find(L'\0', start);
        if (end == std::wstring::npos) end = buffer.size();
        parts.push_back(buffer.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> paths;
    // A lone part is already a full path. Otherwise the first part is the folder: "C:\dir",
    // "a.txt", "b.txt" gives "C:\dir\a.txt" and "C:\dir\b.txt".
    if (parts.size() == 1) paths.push_back(WideToUtf8(parts.front()));
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::wstring folder = parts.front();
        if (!folder.empty() && folder.back() != L'\\') folder += L'\\'; // a drive's root ends with one
        paths.push_back(WideToUtf8(folder + parts[i]));
    }
    return paths;
}

std::optional<std::string> RunWin32FileDialog(HWND owner, const FileDialogOptions& options)
{
    CFileDialogCall call(owner, options);
    const BOOL chosen = options.openMode ? ::GetOpenFileNameW(&call.dialog) : ::GetSaveFileNameW(&call.dialog);
    if (!chosen) return std::nullopt;
    if (!options.openMode) return WithDefaultExtensionLetters(WideToUtf8(call.file.c_str()), options.defaultExtension);
    return WideToUtf8(call.file.c_str());
}

std::vector<std::string> RunWin32OpenFilesDialog(HWND owner, const FileDialogOptions& options)
{
    CFileDialogCall call(owner, options);
    // The overwrite prompt is for saving, so it is dropped here; options.openMode plays no part in
    // this call.
    call.dialog.Flags = (call.dialog.Flags & ~static_cast<DWORD>(OFN_OVERWRITEPROMPT)) | OFN_ALLOWMULTISELECT;
    if (!::GetOpenFileNameW(&call.dialog)) return {};
    return SplitChosenFiles(call.file);
}

} // namespace tavrik::win32

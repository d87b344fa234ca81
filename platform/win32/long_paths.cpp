#include "platform/win32/long_paths.h"

#include <string_view>
#include <windows.h>

namespace tavrik::win32 {

namespace {

bool StartsWith(const std::wstring& text, std::wstring_view prefix) { return text.starts_with(prefix); }

} // namespace

std::wstring PathForLongNames(const std::wstring& path)
{
    if (path.size() < MAX_PATH) return path;
    if (StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) return path;
    // The form is taken literally, so the full path is made first, as the system would make it.
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) return full;
    if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

} // namespace tavrik::win32

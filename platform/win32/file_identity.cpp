#include <optional>
#include <windows.h>

#include "platform/file.h"
#include "platform/win32/descriptor.h"
#include "platform/win32/wide_text.h"

namespace tavrik {

using namespace win32;

namespace {

// What the file `path` names is, symbolic links followed, read without any access asked and
// with every sharing allowed, so that it can be read while another program holds the file.
// Backup semantics open folders too.
std::optional<BY_HANDLE_FILE_INFORMATION> InformationOfPath(const std::string& path)
{
    const HANDLE handle = ::CreateFileW(Utf8ToWide(path).c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (!read) return std::nullopt;
    return info;
}

} // namespace

std::optional<FileIdentity> IdentityOfPath(const std::string& path)
{
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = InformationOfPath(path);
    if (!info) return std::nullopt;
    return IdentityOf(*info);
}

std::optional<FileIdentity> IdentityOfStandardInput()
{
    const HANDLE handle = ::GetStdHandle(STD_INPUT_HANDLE);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || ::GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    return IdentityOf(info);
}

bool NamesExistingFile(const std::string& path)
{
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = InformationOfPath(path);
    return info && (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace tavrik

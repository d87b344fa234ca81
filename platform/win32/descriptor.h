#pragma once

#include <windows.h>

#include <cstddef>
#include <fcntl.h>
#include <io.h>
#include <string>

#include "platform/file.h"

namespace tavrik::win32 {

// Files are held through C runtime descriptors that own the Win32 handles (_open_osfhandle),
// so that they count against the same table as every other file the program has open; every
// call on a file goes to the handle itself.

// ReadFile and WriteFile take 32-bit counts.
inline constexpr std::size_t kMaxTransfer = 1u << 30;

inline HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// A descriptor owning the handle; closes the handle and gives -1 when none can be had.
inline int AdoptHandle(HANDLE handle, int flags)
{
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) ::CloseHandle(handle);
    return fd;
}

inline void CloseDescriptor(int& fd)
{
    if (fd >= 0) ::_close(fd); // closes the handle as well
    fd = -1;
}

inline FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// The folder part of a path with its separator ("C:\a\b.PNT" -> "C:\a\"), empty for a bare
// name, and its last part (empty when it ends in a separator).
inline std::wstring FolderOf(const std::wstring& path)
{
    const std::size_t cut = path.find_last_of(L"\\/:");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

inline std::wstring NameOf(const std::wstring& path)
{
    const std::size_t cut = path.find_last_of(L"\\/:");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

} // namespace tavrik::win32

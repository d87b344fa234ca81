/*
 * Turns Win32 error codes into the FileCause values that callers get back from LastCause or inside
 * the exception from ThrowIoError. Both go through the same switch, so a code has one cause
 * whichever way it is reported.
 */
#include "platform/win32/file_last_error.h"

#include <windows.h>

namespace tavrik::win32 {

FileCause CauseFromWin32Error(std::uint32_t error)
{
    switch (error) {
    case NO_ERROR: return FileCause::none;
    // The folder was found but not the name in it; a missing folder gives ERROR_PATH_NOT_FOUND and
    // so badPath.
    case ERROR_FILE_NOT_FOUND: return FileCause::fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return FileCause::badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return FileCause::tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_INVALID_ACCESS:
    case ERROR_NETWORK_ACCESS_DENIED: return FileCause::accessDenied;
    case ERROR_INVALID_HANDLE:
    case ERROR_BAD_FORMAT: return FileCause::invalidFile;
    case ERROR_CURRENT_DIRECTORY: return FileCause::removeCurrentDir;
    case ERROR_CANNOT_MAKE: return FileCause::directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: return FileCause::badSeek;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_NOT_READY:
    case ERROR_GEN_FAILURE:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE: return FileCause::hardIO;
    case ERROR_SHARING_VIOLATION: return FileCause::sharingViolation;
    case ERROR_LOCK_VIOLATION: return FileCause::lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_NOT_ENOUGH_QUOTA: return FileCause::diskFull;
    case ERROR_HANDLE_EOF: return FileCause::endOfFile;
    // A code not listed, such as ERROR_INVALID_PARAMETER, still counts as a failure, never as
    // none.
    default: return FileCause::generic;
    }
}

// Call it straight after the failing function, since another API call in between can overwrite the
// error.
FileCause LastCause() { return CauseFromWin32Error(::GetLastError()); }

void ThrowIoError(std::uint32_t error, const std::string& path)
{
    // The code goes along because the cause alone is coarser: ERROR_CRC and ERROR_NOT_READY both
    // become hardIO.
    throw CFileException(CauseFromWin32Error(error), path, static_cast<int>(error));
}

} // namespace tavrik::win32

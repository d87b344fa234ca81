/*
 * Maps errno values to a FileCause, with one table for opens and another for reads and writes;
 * what a table does not list becomes generic.
 */
#include "platform/posix/file_errno.h"

#include <cerrno>
#include <sys/stat.h>

#include "platform/posix/descriptor.h"

namespace tavrik::posix {

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The cause of a failed read or write.
FileCause CauseFromIoErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return FileCause::diskFull;
    case EIO: return FileCause::hardIO;
    default: return FileCause::generic;
    }
}

} // namespace

FileCause CauseFromOpenErrno(int error, const std::string& path)
{
    switch (error) {
    // The system reports ENOENT for a missing file and a missing folder alike, so the folder is
    // looked up: "/a/b.txt" is fileNotFound when "/a" is a folder, otherwise badPath.
    case ENOENT: return IsFolder(FolderOf(path)) ? FileCause::fileNotFound : FileCause::badPath;
    case ENOTDIR:
    case ENAMETOOLONG: return FileCause::badPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return FileCause::accessDenied;
    case EMFILE:
    case ENFILE: return FileCause::tooManyOpenFiles;
    case ENOSPC:
    case EDQUOT: return FileCause::diskFull;
    default: return FileCause::generic;
    }
}

// The errno travels along so that Describe() can show it when the cause is generic.
void ThrowIoError(int error, const std::string& path) { throw CFileException(CauseFromIoErrno(error), path, error); }

} // namespace tavrik::posix

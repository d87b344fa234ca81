/*
 * Answers questions about files from their stat data without opening them, so no lock is taken.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"
#include "platform/posix/descriptor.h"

namespace tavrik {

using namespace posix;

std::optional<FileIdentity> IdentityOfPath(const std::string& path)
{
    struct stat info {};
    // Any failure ends here, a folder that may not be searched as well as a missing file.
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return IdentityOf(info);
}

std::optional<FileIdentity> IdentityOfStandardInput()
{
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return IdentityOf(info);
}

bool NamesExistingFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

} // namespace tavrik

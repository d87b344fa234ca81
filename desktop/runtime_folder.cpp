/*
 * Picks a private folder of this user's and exports it as XDG_RUNTIME_DIR. The candidates go from
 * the session folder to one named after the user and then to one with a random suffix, and the
 * same ownership and mode check decides on each. When none passes, the environment stays as it
 * was.
 */
#include "desktop/runtime_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tavrik {

namespace {

bool IsPrivateFolderOfOurs(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a link to a good folder fails S_ISDIR.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 07777) == 0700;
}

std::string UserName()
{
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_name != nullptr)
        return entry->pw_name;
    return std::to_string(::getuid());
}

} // namespace

std::string ChooseRuntimeFolder(const std::string& session, const std::string& temporary, const std::string& user)
{
    if (IsPrivateFolderOfOurs(session)) return session;
    const std::string own = temporary + "/runtime-" + user;
    // Fails on anything already there, which is then checked.
    ::mkdir(own.c_str(), 0700);
    if (IsPrivateFolderOfOurs(own)) return own;
    std::string pattern = own + "-XXXXXX";
    // mkdtemp replaces the six X in place, so it needs a writable, zero-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) != nullptr && IsPrivateFolderOfOurs(name.data())) return name.data();
    return {};
}

void SetRuntimeFolderIfNoneIsSet()
{
    if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set != nullptr && *set != '\0') return;
    std::string temporary = "/tmp";
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && *tmpdir != '\0') temporary = tmpdir;
    while (temporary.size() > 1 && temporary.back() == '/') temporary.pop_back();
    const std::string folder =
        ChooseRuntimeFolder("/run/user/" + std::to_string(::getuid()), temporary, UserName());
    if (!folder.empty()) ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

} // namespace tavrik

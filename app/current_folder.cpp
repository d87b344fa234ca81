#include "app/current_folder.h"

#include <filesystem>
#include <system_error>

namespace tavrik {

std::string CurrentFolder()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) return {};
    // UTF-8 whatever the system's narrow code page, and the system's own separator at the end,
    // as a folder the file dialogs open in is written on the platform (C:\data\ on Windows).
    const std::u8string utf8 = current.u8string();
    std::string folder(utf8.begin(), utf8.end());
    constexpr char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    if (folder.empty() || (folder.back() != separator && folder.back() != '/')) folder += separator;
    return folder;
}

} // namespace tavrik

/*
 * Reads the working directory through the error-code overload; a root of "/" gets no second slash.
 */
#include "app/current_folder.h"

#include <filesystem>
#include <system_error>

namespace tavrik {

std::string CurrentFolder()
{
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error) return {};
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

} // namespace tavrik

/*
 * Gives a path's extension the letter case of the default one when they otherwise match.
 */
#include "platform/ascii_case.h"
#include "platform/window/file_dialog_options.h"

namespace tavrik {

std::string WithDefaultExtensionLetters(std::string path, std::string_view defaultExtension)
{
    // Searching for separators too keeps a folder's dot out: "a.b/c" stops at the '/'.
    const std::size_t dot = path.find_last_of("./\\");
    if (defaultExtension.empty() || dot == std::string::npos || path[dot] != '.') return path;
    const std::string_view given = std::string_view(path).substr(dot + 1);
    if (SameIgnoringAsciiCase(given, defaultExtension)) path.replace(dot + 1, given.size(), defaultExtension);
    return path;
}

} // namespace tavrik

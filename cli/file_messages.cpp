#include "cli/file_messages.h"

#include "cli/stderr_sink.h"
#include "core/text/text_escape.h"

namespace tavrik::cli {

std::string MessageAboutFile(std::string_view path, std::string_view message)
{
    const std::string shownPath = VisibleText(path);
    std::string rest(message);
    if (rest.starts_with(path) && rest.size() > path.size() && rest[path.size()] == '\n') {
        const std::size_t body = rest.find_first_not_of(" \t\r\n", path.size());
        rest.erase(0, body == std::string::npos ? rest.size() : body);
    }
    // A path named again inside the message (a read or write failure names its file) is shown
    // escaped too; a path with nothing to escape stays as it is.
    if (!path.empty() && shownPath != path) {
        for (std::size_t at = rest.find(path); at != std::string::npos; at = rest.find(path, at + shownPath.size()))
            rest.replace(at, path.size(), shownPath);
    }
    return shownPath + ": " + VisibleText(JoinLines(rest));
}

} // namespace tavrik::cli

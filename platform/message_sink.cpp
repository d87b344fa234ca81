#include "platform/message_sink.h"

namespace tavrik {

std::string ApplicationNameFromPath(const std::string& executablePath)
{
    const std::size_t slash = executablePath.find_last_of('/');
    std::string name = slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
    // A leading period starts a hidden name, not an extension.
    const std::size_t period = name.find_last_of('.');
    if (period != std::string::npos && period > 0) name.erase(period);
    return name;
}

} // namespace tavrik

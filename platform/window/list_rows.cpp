#include "platform/window/list_rows.h"

namespace tavrik {

std::string KeyText(const AcceleratorKey& key)
{
    std::string text;
    if (key.ctrl) text += "Ctrl+";
    if (key.shift) text += "Shift+";
    if (key.alt) text += "Alt+";
    if (key.code == kKeyDelete)
        text += "Del";
    else if (key.code >= kKeyF1 && key.code < kKeyF1 + 12)
        text += "F" + std::to_string(key.code - kKeyF1 + 1);
    else if ((key.code >= 'A' && key.code <= 'Z') || (key.code >= '0' && key.code <= '9'))
        text += static_cast<char>(key.code);
    else
        return {};
    return text;
}

} // namespace tavrik

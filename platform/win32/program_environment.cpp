/*
 * Fetches the path of the running executable into a buffer that grows until it fits, then passes
 * its last part on as UTF-8.
 */
#include "platform/win32/program_environment.h"

#include <windows.h>

#include "platform/message_sink.h"
#include "platform/win32/wide_text.h"

namespace tavrik::win32 {

std::string ApplicationNameOfThisProgram()
{
    std::wstring module(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
        if (length == 0) return {};
        // A cut path gives back the full buffer size, so 260 units of room accept a length of at
        // most 259.
        if (length < module.size()) {
            module.resize(length);
            break;
        }
        module.resize(module.size() * 2); // cut: read again with more room
    }
    const std::size_t separator = module.find_last_of(L"\\/");
    if (separator != std::wstring::npos) module.erase(0, separator + 1);
    return ApplicationNameFromPath(WideToUtf8(module));
}

} // namespace tavrik::win32

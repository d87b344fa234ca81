/*
 * Asks Windows for the program's path and current folder and hands them on, like the arguments, as
 * UTF-8; a failed query gives an empty string.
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
        // A cut path returns the full buffer size, so only a smaller length proves it whole; the
        // room grows from 260 to 520 and on.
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

std::vector<std::string> ArgumentsAsUtf8(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    // Starts at 1 because argv[0] is the program itself.
    for (int i = 1; i < argc; ++i) arguments.push_back(WideToUtf8(argv[i]));
    return arguments;
}

std::string CurrentDriveFolder()
{
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return {};
    std::wstring folder(size, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(size, folder.data());
    // For "C:\work" size is 8, with the terminating zero, and length 7; a length of size or more
    // means the folder changed in between.
    if (length == 0 || length >= size) return {};
    folder.resize(length);
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return WideToUtf8(folder);
}

} // namespace tavrik::win32

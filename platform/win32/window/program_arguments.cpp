/*
 * Builds the argument list from the raw command line: the name first, then either the one-file
 * switch with its file or the whole tail as a single text.
 */
#include "platform/win32/window/program_arguments.h"

#include <windows.h>

#include "platform/win32/program_environment.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window/command_line_tail.h"
#include "platform/window/win_app.h"

namespace tavrik::win32 {

std::vector<std::string> WindowProgramArguments()
{
    std::string name = ApplicationNameOfThisProgram();
    if (name.empty()) name = "tavrik";
    std::vector<std::string> arguments{name};
    const std::wstring_view tail = CommandLineTail(::GetCommandLineW());
    if (const std::optional<std::wstring_view> file = OneFileOfTail(tail)) {
        arguments.emplace_back(kOneFileSwitch);
        // The switch alone gives two arguments, without an empty third one.
        if (!file->empty()) arguments.push_back(WideToUtf8(*file));
    } else if (!tail.empty()) {
        arguments.push_back(WideToUtf8(tail));
    }
    return arguments;
}

} // namespace tavrik::win32

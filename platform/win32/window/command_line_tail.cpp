/*
 * Cuts the program's name off a command line by index alone and returns a view into the caller's
 * text, so that text must outlive the result.
 */
#include "platform/win32/window/command_line_tail.h"

namespace tavrik::win32 {

namespace {

bool IsBlank(wchar_t c) { return c <= L' '; }

} // namespace

std::wstring_view CommandLineTail(std::wstring_view commandLine)
{
    std::size_t i = 0;
    if (!commandLine.empty() && commandLine.front() == L'"') {
        i = commandLine.find(L'"', 1);
        // Without a closing quote mark the whole line counts as the name and the tail is empty.
        i = i == std::wstring_view::npos ? commandLine.size() : i + 1;
    } else {
        while (i < commandLine.size() && !IsBlank(commandLine[i])) ++i;
    }
    while (i < commandLine.size() && IsBlank(commandLine[i])) ++i;
    return commandLine.substr(i);
}

} // namespace tavrik::win32

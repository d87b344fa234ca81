/*
 * Cuts a command line by moving views over it, first past the program's name, then past the
 * one-file switch, so both results point into the caller's text and live no longer than it.
 */
#include "platform/win32/window/command_line_tail.h"

#include "platform/window/win_app.h"

namespace tavrik::win32 {

namespace {

bool IsBlank(wchar_t c) { return c <= L' '; }

} // namespace

std::wstring_view CommandLineTail(std::wstring_view commandLine)
{
    std::size_t i = 0;
    if (!commandLine.empty() && commandLine.front() == L'"') {
        i = commandLine.find(L'"', 1);
        // Without a closing quote mark the name takes the whole line and the tail is empty.
        i = i == std::wstring_view::npos ? commandLine.size() : i + 1;
    } else {
        while (i < commandLine.size() && !IsBlank(commandLine[i])) ++i;
    }
    while (i < commandLine.size() && IsBlank(commandLine[i])) ++i;
    return commandLine.substr(i);
}

std::optional<std::wstring_view> OneFileOfTail(std::wstring_view tail)
{
    const std::size_t length = kOneFileSwitch.size();
    // A longer word that merely begins with the switch is refused: the unit after it must be a
    // blank. Letters are compared exactly, case included.
    if (tail.size() < length || (tail.size() > length && !IsBlank(tail[length]))) return std::nullopt;
    for (std::size_t i = 0; i < length; ++i)
        if (tail[i] != static_cast<wchar_t>(kOneFileSwitch[i])) return std::nullopt;
    std::wstring_view file = tail.substr(length);
    while (!file.empty() && IsBlank(file.front())) file.remove_prefix(1);
    while (!file.empty() && IsBlank(file.back())) file.remove_suffix(1);
    if (!file.empty() && file.front() == L'"') file.remove_prefix(1);
    if (!file.empty() && file.back() == L'"') file.remove_suffix(1);
    return file;
}

} // namespace tavrik::win32

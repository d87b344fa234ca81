#pragma once

#include <optional>
#include <string_view>

namespace tavrik::win32 {

// What follows the program's name on a Windows command line: the name is skipped up to its
// closing quote mark when it starts with one, else up to the first character up to 0x20;
// then every character up to 0x20. The rest comes as it is, quote marks and all.
std::wstring_view CommandLineTail(std::wstring_view commandLine);

// The one file of a tail that starts with the one-file switch (kOneFileSwitch, then a blank or
// the end): all that follows it, the blanks around it and the quote marks enclosing it left out
// (no Windows path holds a quote mark); empty when nothing does. No value for any other tail.
std::optional<std::wstring_view> OneFileOfTail(std::wstring_view tail);

} // namespace tavrik::win32

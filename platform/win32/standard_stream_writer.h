#pragma once

#include <string>
#include <string_view>

namespace tavrik::win32 {

// Text in UTF-8 to a C runtime descriptor's file (standard output or error): to a console as
// UTF-16 through WriteConsoleW, so that every character shows whatever the console's code page;
// to a file or a pipe as the UTF-8 bytes themselves, with no line-end translation.
class CStandardStreamWriter {
public:
    explicit CStandardStreamWriter(int fd);

    // False when the write failed. For a console, an incomplete UTF-8 character at the end of
    // `text` waits for the rest of it in the next call.
    bool Write(std::string_view text);

private:
    void* handle;
    bool isConsole;
    std::string tail;
};

} // namespace tavrik::win32

#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace tavrik::win32 {

// Which of the process's standard streams.
enum class StandardStream { output, error };

// Text in UTF-8 to a standard stream: to a console as UTF-16 through WriteConsoleW, so that
// every character shows whatever the console's code page; to a file or a pipe as the UTF-8
// bytes themselves.
class CConsoleStreamBuf final : public std::streambuf {
public:
    explicit CConsoleStreamBuf(StandardStream stream);
    ~CConsoleStreamBuf() override;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    // Writes what is pending; an incomplete UTF-8 character at its end waits for its rest.
    bool Flush();

    void* handle;
    bool isConsole;
    std::string pending;
};

// A standard stream as an output stream of UTF-8 text.
class CConsoleStream final : public std::ostream {
public:
    explicit CConsoleStream(StandardStream stream) : std::ostream(nullptr), buffer(stream) { rdbuf(&buffer); }

private:
    CConsoleStreamBuf buffer;
};

} // namespace tavrik::win32

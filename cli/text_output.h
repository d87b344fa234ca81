#pragma once

#include <concepts>
#include <string>
#include <string_view>

#ifdef _WIN32
#include "platform/win32/standard_stream_writer.h"
#endif

namespace tavrik::cli {

// Where the command-line tool writes its text: standard output or standard error, or a string
// for the tools that drive the commands in memory. Not an iostream: setting up the iostreams'
// locale costs every run of tavrik-cli about a fifth of a millisecond, a tenth of a whole
// conversion.
class CTextOutput {
public:
    virtual ~CTextOutput() = default;

    CTextOutput& operator<<(std::string_view text)
    {
        Write(text);
        return *this;
    }
    CTextOutput& operator<<(const char* text) { return *this << std::string_view(text); }
    CTextOutput& operator<<(char c) { return *this << std::string_view(&c, 1); }
    template <std::integral Number>
        requires(!std::same_as<Number, char> && !std::same_as<Number, bool>)
    CTextOutput& operator<<(Number number)
    {
        return *this << std::string_view(std::to_string(number));
    }

    // Writes out what is held back; false when this or any earlier write failed.
    virtual bool Flush() = 0;

protected:
    virtual void Write(std::string_view text) = 0;
};

// Text to a file descriptor. Standard output is held back in a buffer and written in large
// pieces; the error stream is written at the end of each line. The first failure is kept:
// everything after it is dropped and Flush reports it.
class CDescriptorOutput final : public CTextOutput {
public:
    CDescriptorOutput(int fd, bool buffered) : fd(fd), buffered(buffered) {}
    ~CDescriptorOutput() override { Flush(); }
    CDescriptorOutput(const CDescriptorOutput&) = delete;
    CDescriptorOutput& operator=(const CDescriptorOutput&) = delete;

    bool Flush() override;

private:
    void Write(std::string_view text) override;
    void WriteOut(std::string_view text);

    int fd;
    bool buffered;
    bool failed = false;
    std::string pending;
#ifdef _WIN32
    win32::CStandardStreamWriter writer{fd}; // a console gets UTF-16, a file the bytes
#endif
};

} // namespace tavrik::cli

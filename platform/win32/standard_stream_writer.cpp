/*
 * Sends UTF-8 text to a standard stream, as raw bytes or, for a console, converted to UTF-16. The
 * constructor settles which of the two it is, and Write follows that choice. For a console, tail
 * carries an unfinished character from one call to the next, so the pieces of a text must be
 * written in order.
 */
#include "platform/win32/standard_stream_writer.h"

#include <io.h>
#include <windows.h>

#include "platform/win32/wide_text.h"

namespace tavrik::win32 {

namespace {

// How many bytes at the end of `text` start a UTF-8 character that is not complete yet.
std::size_t IncompleteTail(std::string_view text)
{
    const std::size_t lookBack = std::min<std::size_t>(text.size(), 3);
    for (std::size_t back = 1; back <= lookBack; ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue; // a continuation byte: look further back
        // Bytes are held back only when the lead byte promises more than are there: for E3 81 at
        // the end, back is 2 and length 3, so 2 bytes wait.
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

bool WriteAllToConsole(HANDLE console, const std::wstring& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD count = 0;
        if (!::WriteConsoleW(console, text.data() + done, static_cast<DWORD>(text.size() - done), &count, nullptr)
            || count == 0)
            return false;
        done += count;
    }
    return true;
}

bool WriteAllToFile(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD count = 0;
        if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) || count == 0)
            return false;
        bytes.remove_prefix(count);
    }
    return true;
}

} // namespace

CStandardStreamWriter::CStandardStreamWriter(int fd) : handle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)))
{
    DWORD mode = 0;
    isConsole = handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode);
}

bool CStandardStreamWriter::Write(std::string_view text)
{
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false; // no such stream
    if (!isConsole) return WriteAllToFile(handle, text);
    tail.append(text);
    const std::size_t ready = tail.size() - IncompleteTail(tail);
    const bool written = ready == 0 || WriteAllToConsole(handle, Utf8ToWide(std::string_view(tail).substr(0, ready)));
    // Taken out even after a failed write, so the next call does not send this text again; only
    // the incomplete character stays.
    tail.erase(0, ready);
    return written;
}

} // namespace tavrik::win32

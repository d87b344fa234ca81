/*
 * Gathers UTF-8 text in `pending` and passes it on once 4096 bytes are there, when the stream is
 * flushed, and at destruction. No put area is set, so single characters arrive through overflow
 * and blocks through xsputn; both append and leave the writing to Flush.
 */
#include "platform/win32/console_stream.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace tavrik::win32 {

namespace {

constexpr std::size_t kFlushAt = 4096;

// How many bytes at the end of `text` start a UTF-8 character that is not complete yet.
std::size_t IncompleteTail(const std::string& text)
{
    // A UTF-8 character has at most four bytes, so an incomplete one has at most three.
    const std::size_t lookBack = std::min<std::size_t>(text.size(), 3);
    for (std::size_t back = 1; back <= lookBack; ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue; // a continuation byte: look further back
        // With E2 82 at the end, E2 is found at back = 2 and needs 3 bytes, so 2 are held back;
        // once AC follows, back is 3 and nothing is.
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

CConsoleStreamBuf::CConsoleStreamBuf(StandardStream stream)
    : handle(::GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE))
{
    DWORD mode = 0;
    // GetConsoleMode fails for a file or a pipe, which is how redirected output is recognised.
    isConsole = handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

CConsoleStreamBuf::~CConsoleStreamBuf() { Flush(); }

CConsoleStreamBuf::int_type CConsoleStreamBuf::overflow(int_type c)
{
    // Called with eof, this only flushes; not_eof keeps success from looking like failure.
    if (traits_type::eq_int_type(c, traits_type::eof())) return Flush() ? traits_type::not_eof(c) : traits_type::eof();
    pending += traits_type::to_char_type(c);
    if (pending.size() >= kFlushAt && !Flush()) return traits_type::eof();
    return c;
}

std::streamsize CConsoleStreamBuf::xsputn(const char* text, std::streamsize count)
{
    pending.append(text, static_cast<std::size_t>(count));
    if (pending.size() >= kFlushAt && !Flush()) return 0;
    return count;
}

int CConsoleStreamBuf::sync() { return Flush() ? 0 : -1; }

bool CConsoleStreamBuf::Flush()
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        pending.clear(); // no stream to write to: the text goes nowhere, as on a closed stream
        return true;
    }
    const std::size_t ready = pending.size() - (isConsole ? IncompleteTail(pending) : 0);
    if (ready == 0) return true;
    bool written = true;
    if (isConsole) {
        const std::wstring wide = Utf8ToWide(std::string_view(pending).substr(0, ready));
        std::size_t done = 0;
        // One call may take only part of the text; a count of zero ends the loop as a failure.
        while (done < wide.size() && written) {
            DWORD count = 0;
            written = ::WriteConsoleW(handle, wide.data() + done, static_cast<DWORD>(wide.size() - done), &count,
                                      nullptr) && count > 0;
            done += count;
        }
    } else {
        std::size_t done = 0;
        while (done < ready && written) {
            DWORD count = 0;
            written = ::WriteFile(handle, pending.data() + done, static_cast<DWORD>(ready - done), &count, nullptr)
                      && count > 0;
            done += count;
        }
    }
    // Dropped even after a failed write, so a later flush does not repeat the text.
    pending.erase(0, ready);
    return written;
}

} // namespace tavrik::win32

#include "tests/support/lock_holder.h"

#include <stdexcept>
#include <windows.h>

#include "platform/win32/wide_text.h"

namespace tavrik::testing {

CLockHolder::CLockHolder(const std::string& path)
{
    // Open for writing, sharing reading only, as an editor that has the file open would: every
    // opener that does not share writing (readers and writers of ours) or that asks for writing
    // is refused, and the test can still read the content.
    handle = ::CreateFileW(win32::Utf8ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("could not open " + path);
}

CLockHolder::~CLockHolder() { ::CloseHandle(handle); }

} // namespace tavrik::testing

#include "tests/support/lock_holder.h"

#include <stdexcept>
#include <windows.h>

#include "platform/win32/wide_text.h"

namespace tavrik::testing {

CLockHolder::CLockHolder(const std::string& path)
{
    handle = ::CreateFileW(win32::Utf8ToWide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("could not open " + path + " with no sharing");
}

CLockHolder::~CLockHolder() { ::CloseHandle(handle); }

} // namespace tavrik::testing

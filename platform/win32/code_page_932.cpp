/*
 * Decodes through UTF-16, since Windows converts code pages only to and from it.
 */
#include "platform/win32/code_page_932.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace tavrik::win32 {

namespace {

constexpr UINT kCodePage932 = 932;

} // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view bytes)
{
    // MultiByteToWideChar fails on a length of 0, which would make empty text look undecodable.
    if (bytes.empty()) return std::string();
    const int size = static_cast<int>(bytes.size());
    // This call measures and validates; the next converts.
    const int length = ::MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
    return WideToUtf8(wide);
}

} // namespace tavrik::win32

#include "platform/win32/reserved_names.h"

#include <array>
#include <cwctype>
#include <string_view>

namespace tavrik::win32 {

namespace {

bool StartsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The digits after COM and LPT that name a port: 1 to 9, and the superscript ¹ ² ³, which
// Windows takes as the same ports.
bool IsPortDigit(wchar_t c) { return (c >= L'1' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3'; }

// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9 (and COM¹-COM³, LPT¹-LPT³): Windows opens the device
// whatever follows the first dot, and whatever spaces end the stem.
bool IsDeviceName(std::wstring_view part)
{
    std::wstring_view stem = part.substr(0, part.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
    std::wstring upper;
    for (const wchar_t c : stem) upper += static_cast<wchar_t>(std::towupper(c));
    static constexpr std::array<std::wstring_view, 4> kDevices = {L"CON", L"PRN", L"AUX", L"NUL"};
    for (const std::wstring_view device : kDevices)
        if (upper == device) return true;
    return upper.size() == 4 && (StartsWith(upper, L"COM") || StartsWith(upper, L"LPT")) && IsPortDigit(upper[3]);
}

FileCause PartCause(std::wstring_view part, bool wildcardsAllowed)
{
    if (part.empty() || part == L"." || part == L"..") return FileCause::none;
    if (part.find(L':') != std::wstring_view::npos) return FileCause::colonInName;
    if (part.find_first_of(wildcardsAllowed ? L"<>\"|" : L"<>\"|?*") != std::wstring_view::npos)
        return FileCause::reservedCharacter;
    if (wildcardsAllowed && part.find_first_of(L"?*") != std::wstring_view::npos) return FileCause::noMatchingFile;
    if (part.back() == L'.' || part.back() == L' ') return FileCause::trailingDotOrSpace;
    if (IsDeviceName(part)) return FileCause::reservedDeviceName;
    return FileCause::none;
}

} // namespace

FileCause ReservedNameCause(const std::wstring& path, bool wildcardsAllowed)
{
    std::wstring_view rest = path;
    if (StartsWith(rest, L"\\\\.\\") || StartsWith(rest, L"//./")) return FileCause::none;
    // The '?' in these prefixes would otherwise count as a reserved character, and the drive test
    // below needs its letter in front.
    if (StartsWith(rest, L"\\\\?\\UNC\\")) rest.remove_prefix(8);
    else if (StartsWith(rest, L"\\\\?\\")) rest.remove_prefix(4);
    if (rest.size() >= 2 && IsAsciiLetter(rest[0]) && rest[1] == L':') rest.remove_prefix(2);
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of(L"\\/");
        const std::wstring_view part = rest.substr(0, end);
        if (const FileCause cause = PartCause(part, wildcardsAllowed); cause != FileCause::none) return cause;
        if (end == std::wstring_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return FileCause::none;
}

} // namespace tavrik::win32

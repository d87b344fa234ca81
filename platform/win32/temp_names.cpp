#include "platform/win32/temp_names.h"

#include <random>

namespace tavrik::win32 {

namespace {

constexpr std::size_t kTagLength = 6;
// The target's name is cut to this in the temporary's name, so that ".<name>.XXXXXX.tmp"
// stays within the 255 UTF-16 units a file name may have.
constexpr std::size_t kMaxStemUnits = 200;

std::wstring RandomTag()
{
    static constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t alphabetSize = sizeof kAlphabet / sizeof kAlphabet[0] - 1;
    static std::random_device noise;
    std::wstring tag;
    for (std::size_t i = 0; i < kTagLength; ++i) tag += kAlphabet[noise() % alphabetSize];
    return tag;
}

// The target's name as the temporary's name carries it: cut to fit, never inside a surrogate pair.
std::wstring Stem(const std::wstring& name)
{
    if (name.size() <= kMaxStemUnits) return name;
    std::size_t cut = kMaxStemUnits;
    if (cut > 0 && name[cut] >= 0xDC00 && name[cut] <= 0xDFFF) --cut;
    return name.substr(0, cut);
}

} // namespace

std::wstring TemporaryName(const std::wstring& targetName) { return L"." + Stem(targetName) + L"." + RandomTag() + L".tmp"; }

} // namespace tavrik::win32

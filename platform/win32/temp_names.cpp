#include "platform/win32/temp_names.h"

#include <random>

#include "platform/temp_name_form.h"

namespace tavrik::win32 {

namespace {

// The form's letters are ASCII: each is the same UTF-16 unit.
std::wstring Wide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring RandomTag()
{
    static std::random_device noise;
    std::wstring tag;
    for (std::size_t i = 0; i < kTempTagLength; ++i)
        tag += static_cast<wchar_t>(kTempTagAlphabet[noise() % kTempTagAlphabet.size()]);
    return tag;
}

std::wstring Stem(const std::wstring& name)
{
    if (name.size() <= kMaxTempStem) return name;
    std::size_t cut = kMaxTempStem;
    if (cut > 0 && name[cut] >= 0xDC00 && name[cut] <= 0xDFFF) --cut;
    return name.substr(0, cut);
}

} // namespace

std::wstring TemporaryName(const std::wstring& targetName)
{
    return L"." + Stem(targetName) + L"." + RandomTag() + Wide(kTempSuffix);
}

} // namespace tavrik::win32

#include "platform/win32/temp_names.h"

#include <aclapi.h>
#include <array>
#include <random>
#include <string_view>
#include <vector>
#include <windows.h>

#include "platform/temp_name_form.h"
#include "platform/win32/long_paths.h"

namespace tavrik::win32 {

namespace {

// The form's letters are ASCII: each is the same UTF-16 unit.
std::wstring Wide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring TagFromBytes(const std::array<unsigned char, kTempTagLength>& noise)
{
    std::wstring tag;
    for (const unsigned char byte : noise) tag += static_cast<wchar_t>(kTempTagAlphabet[byte % kTempTagAlphabet.size()]);
    return tag;
}

std::wstring RandomTag()
{
    static std::random_device source;
    std::array<unsigned char, kTempTagLength> noise{};
    for (unsigned char& byte : noise) byte = static_cast<unsigned char>(source());
    return TagFromBytes(noise);
}

// The stem's UTF-16 units go into the hash a byte at a time, low byte first.
std::wstring SlotTag(const std::wstring& stem, int slot)
{
    std::uint64_t hash = kSlotHashStart;
    for (const wchar_t unit : stem) {
        hash = SlotHashStep(hash, static_cast<std::uint64_t>(unit) & 0xFF);
        hash = SlotHashStep(hash, static_cast<std::uint64_t>(unit) >> 8);
    }
    return TagFromBytes(SlotTagBytes(SlotHashStep(hash, static_cast<std::uint64_t>(slot + 1))));
}

std::wstring Stem(const std::wstring& name)
{
    if (name.size() <= kMaxTempStem) return name;
    std::size_t cut = kMaxTempStem;
    if (cut > 0 && name[cut] >= 0xDC00 && name[cut] <= 0xDFFF) --cut;
    return name.substr(0, cut);
}

// True when the file's owner is the user this program runs as.
bool OwnedByThisUser(HANDLE file)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                          &descriptor) != ERROR_SUCCESS)
        return false;
    bool same = false;
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<unsigned char> user(size);
        if (size != 0 && ::GetTokenInformation(token, TokenUser, user.data(), size, &size))
            same = owner != nullptr && ::EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
        ::CloseHandle(token);
    }
    ::LocalFree(descriptor);
    return same;
}

void RemoveIfLeftByUs(const std::wstring& path)
{
    // No sharing at all: the open succeeds only while no other handle to the file exists, which
    // proves its writer gone (a live writer holds its temporary open from the moment it is made).
    // Folders do not open without backup semantics; a link is opened itself, not followed.
    const HANDLE left = ::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL, 0, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (left == INVALID_HANDLE_VALUE) return;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ours = ::GetFileType(left) == FILE_TYPE_DISK && ::GetFileInformationByHandle(left, &info) &&
                      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
                      info.nNumberOfLinks == 1 &&
                      ((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow) <=
                          kMaxTemporaryBytes &&
                      OwnedByThisUser(left);
    if (ours) {
        // Removed through the handle that was checked, never by its name again.
        FILE_DISPOSITION_INFO remove{TRUE};
        ::SetFileInformationByHandle(left, FileDispositionInfo, &remove, sizeof remove);
    }
    ::CloseHandle(left);
}

} // namespace

std::wstring TemporaryName(const std::wstring& targetName, int slot)
{
    const std::wstring stem = Stem(targetName);
    const std::wstring tag = slot >= 0 && slot < kTemporarySlots ? SlotTag(stem, slot) : RandomTag();
    return L"." + stem + L"." + Wide(kTempMarker) + tag + Wide(kTempSuffix);
}

void RemoveLeftTemporaries(const std::wstring& folder, const std::wstring& targetName)
{
    // A file is removed only when all of this holds, which together prove it a temporary of
    // ours whose writer is gone:
    // - its name is one of this target's slot names: our marker and a hash nobody would type;
    // - it is a regular file with one link, owned by this user, no larger than anything we
    //   write: another user's file, or a name that still matters elsewhere, stays;
    // - nobody has it open: a writer of ours holds its temporary open from the moment it is
    //   made until it is renamed or removed, so no age is needed to tell a live one.
    // Only the slot names are looked up, never the whole folder. A temporary that had to take a
    // random name (every slot in use) is not found; the system removes it with its writer.
    for (int slot = 0; slot < kTemporarySlots; ++slot) 
        RemoveIfLeftByUs(PathForLongNames(folder + TemporaryName(targetName, slot)));
}

} // namespace tavrik::win32

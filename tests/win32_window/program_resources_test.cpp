// The resources both executables carry: icon 128 in three sizes, the version information and
// the application manifest.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/win32/wide_text.h"
#include "tests/win32_window/window_program.h"

namespace tavrik::testing {
namespace {

// A module loaded as data only: its resources can be read, none of its code runs.
class CResourceModule {
public:
    // A failed load leaves the handle null and throws nothing, so the test checks Handle() before
    // it reads any resource.
    explicit CResourceModule(const std::wstring& path)
        : module(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~CResourceModule()
    {
        if (module) ::FreeLibrary(module);
    }
    CResourceModule(const CResourceModule&) = delete;
    CResourceModule& operator=(const CResourceModule&) = delete;

    HMODULE Handle() const { return module; }

    // Takes the type before the name, while FindResourceW wants the name first. The bytes are
    // copied out of the mapped module, so the result may outlive it; a missing resource gives an
    // empty string.
    std::string Bytes(LPCWSTR type, LPCWSTR name) const
    {
        HRSRC found = ::FindResourceW(module, name, type);
        if (found == nullptr) return {};
        HGLOBAL loaded = ::LoadResource(module, found);
        const auto* data = static_cast<const char*>(::LockResource(loaded));
        return data ? std::string(data, ::SizeofResource(module, found)) : std::string();
    }

private:
    HMODULE module;
};

// The width of the image the icon group offers for this size, 0 when it has none of it.
int IconImageWidth(const CResourceModule& module, int size)
{
    // An icon group holds only a directory of its images; the pixels lie in separate RT_ICON
    // resources, found by id.
    const std::string group = module.Bytes(RT_GROUP_ICON, MAKEINTRESOURCEW(128));
    if (group.empty()) return 0;
    auto* directory = reinterpret_cast<PBYTE>(const_cast<char*>(group.data()));
    // The lookup settles for the nearest image when the exact size is absent, so an id alone
    // proves nothing. That is why the width comes from the image itself: without a 48 pixel image,
    // a 32 pixel one may be picked, and 32 then fails the comparison with 48.
    const int id = ::LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
    const std::string image = module.Bytes(RT_ICON, MAKEINTRESOURCEW(id));
    if (image.size() < sizeof(BITMAPINFOHEADER)) return 0;
    return reinterpret_cast<const BITMAPINFOHEADER*>(image.data())->biWidth;
}

std::string VersionString(const std::wstring& path, const wchar_t* name)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::string block(size, '\0');
    if (size == 0 || !::GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return {};
    wchar_t* value = nullptr;
    UINT length = 0;
    // The key selects one string table by language and code page; a string kept only in another
    // table gives an empty result.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
    if (!::VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || length == 0)
        return {};
    // The length counts the terminating null: "Tavrik" reports 7 and 6 characters are kept. The
    // zero check above keeps the subtraction from wrapping.
    return win32::WideToUtf8(std::wstring(value, length - 1));
}

TEST(ProgramResourcesTest, BothExecutablesCarryTheIconTheVersionAndTheManifest)
{
    for (const wchar_t* name : {L"tavrik.exe", L"tavrik-cli.exe"}) {
        const std::wstring path = ProgramFolder() + name;
        SCOPED_TRACE(win32::WideToUtf8(name));
        CResourceModule module(path);
        // A failure here ends the test before the next executable is looked at, while the EXPECT
        // checks below carry on.
        ASSERT_NE(module.Handle(), nullptr);

        for (int size : {16, 32, 48}) EXPECT_EQ(IconImageWidth(module, size), size) << size << " px";

        EXPECT_EQ(VersionString(path, L"ProductName"), "Tavrik");
        EXPECT_EQ(VersionString(path, L"CompanyName"), "The Tavrik authors");
        EXPECT_EQ(VersionString(path, L"LegalCopyright"), "Copyright (c) 2026 The Tavrik authors (MIT License)");
        EXPECT_EQ(VersionString(path, L"ProductVersion"), TAVRIK_PROJECT_VERSION);
        EXPECT_EQ(VersionString(path, L"FileVersion"), TAVRIK_PROJECT_VERSION);
        EXPECT_EQ(VersionString(path, L"OriginalFilename"), win32::WideToUtf8(name));

        // The manifest is searched as raw text, so quoting, spacing and attribute order must match
        // the expected pieces exactly.
        const std::string manifest = module.Bytes(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1)); // RT_MANIFEST
        EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
        EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
        EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
        EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos);
    }
}

} // namespace
} // namespace tavrik::testing

// The Windows Installer package under Wine's msiexec, for the current user: what an install puts
// in place (files, Start menu shortcut, .mem association, uninstall entry), what an uninstall
// takes away, a newer version replacing the older, and a .mem file opened through the association.
#include <gtest/gtest.h>

#include <windows.h>
#include <msi.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/formats/format_table.h"
#include "platform/win32/wide_text.h"
#include "tests/support/mem_fixture.h"
#include "tests/win32_window/window_program.h"

namespace tavrik::testing {
namespace {

namespace fs = std::filesystem;

const wchar_t* const kUpgradeCode = L"{918A0A5D-0D4F-4250-A64E-21ECA181B234}";
const std::wstring kClasses = L"Software\\Classes\\";

// The extensions of the map formats and of their zip archives (KMZ), as the table of formats
// names them: each gets Tavrik in "Open with". An extension other files share (".json") is
// not claimed.
std::vector<std::wstring> MapExtensions()
{
    std::vector<std::wstring> extensions;
    for (const FormatRow& row : FormatTable())
        if (row.kind == FormatKind::map)
            for (const auto& list : {row.extensions, row.zippedExtensions})
                for (const std::string_view extension : list) extensions.push_back(win32::Utf8ToWide(std::string(extension)));
    return extensions;
}
constexpr int kInputField = 1000;

std::wstring BuildFolder() { return fs::path(ProgramFolder()).parent_path().parent_path().wstring() + L"\\"; }
std::wstring PackageMsi() { return BuildFolder() + L"msi\\" TAVRIK_MSI_NAME; }
std::wstring NewerMsi() { return BuildFolder() + L"msi-test\\" TAVRIK_NEWER_MSI_NAME; }

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
    ::CoTaskMemFree(path);
    return result;
}
std::wstring InstallFolder() { return KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\Tavrik"; }
std::wstring ShortcutPath() { return KnownFolder(FOLDERID_Programs) + L"\\Tavrik.lnk"; }

// Runs a command line and waits for its end; its exit code, -1 when it did not start or end.
int RunCommand(std::wstring commandLine)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (::WaitForSingleObject(info.hProcess, 180000) == WAIT_OBJECT_0) ::GetExitCodeProcess(info.hProcess, &code);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return static_cast<int>(code);
}
int Msiexec(const wchar_t* action, const std::wstring& package)
{
    return RunCommand(L"msiexec.exe " + std::wstring(action) + L" \"" + package + L"\" /qn");
}

std::optional<std::wstring> RegistryText(HKEY root, const std::wstring& key, const wchar_t* name = nullptr)
{
    wchar_t value[1024];
    DWORD size = sizeof(value);
    if (::RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value, &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}
bool KeyExists(HKEY root, const std::wstring& key)
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    ::RegCloseKey(opened);
    return true;
}
bool ValueExists(HKEY root, const std::wstring& key, const wchar_t* name)
{
    return ::RegGetValueW(root, key.c_str(), name, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// The installed products of our upgrade code.
std::vector<std::wstring> InstalledProducts()
{
    std::vector<std::wstring> products;
    wchar_t code[39];
    for (DWORD i = 0; ::MsiEnumRelatedProductsW(kUpgradeCode, 0, i, code) == ERROR_SUCCESS; ++i) products.emplace_back(code);
    return products;
}
std::wstring ProductInfo(const std::wstring& product, LPCWSTR property)
{
    wchar_t value[1024];
    DWORD size = static_cast<DWORD>(std::size(value));
    if (::MsiGetProductInfoW(product.c_str(), property, value, &size) != ERROR_SUCCESS) return {};
    return value;
}
// The entry of "Apps": per user under HKCU on Windows, under HKLM in Wine.
std::optional<std::wstring> UninstallEntry(const std::wstring& product, const wchar_t* name)
{
    const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product;
    if (auto value = RegistryText(HKEY_CURRENT_USER, key, name)) return value;
    return RegistryText(HKEY_LOCAL_MACHINE, key, name);
}

std::string FileBytes(const std::wstring& path)
{
    std::ifstream in(fs::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file a shortcut points to.
std::wstring ShortcutTarget(const std::wstring& shortcut)
{
    IShellLinkW* link = nullptr;
    std::wstring target;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) && SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0)))
            target = path;
        file->Release();
    }
    link->Release();
    return target;
}

bool SamePath(const std::wstring& a, const std::wstring& b) { return ::lstrcmpiW(a.c_str(), b.c_str()) == 0; }

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_TRUE(fs::exists(PackageMsi())) << win32::WideToUtf8(PackageMsi());
        ASSERT_TRUE(fs::exists(NewerMsi())) << win32::WideToUtf8(NewerMsi());
        ASSERT_TRUE(InstalledProducts().empty()) << "the prefix holds an installed Tavrik already";
    }
    void TearDown() override
    {
        for (const std::wstring& product : InstalledProducts()) RunCommand(L"msiexec.exe /x " + product + L" /qn");
        ::CoUninitialize();
    }

    // The checks of a complete install of `version`.
    void ExpectInstalled(const std::string& version)
    {
        const std::wstring folder = InstallFolder();
        const std::wstring package = BuildFolder() + L"package\\";
        const std::pair<const wchar_t*, const wchar_t*> files[] = {
            {L"tavrik.exe", L"tavrik.exe"},   {L"tavrik-cli.exe", L"tavrik-cli.exe"},
            {L"LICENSE.txt", L"LICENSE.txt"}, {L"Readme.txt", L"お読みください.txt"},
            {L"sample.mem", L"sample.mem"},
        };
        for (const auto& [installed, packed] : files) {
            SCOPED_TRACE(win32::WideToUtf8(installed));
            ASSERT_TRUE(fs::exists(folder + L"\\" + installed));
            EXPECT_TRUE(FileBytes(folder + L"\\" + installed) == FileBytes(package + packed)) << "not the packed file";
        }
        const std::wstring program = folder + L"\\tavrik.exe";
        ASSERT_TRUE(fs::exists(ShortcutPath()));
        EXPECT_TRUE(SamePath(ShortcutTarget(ShortcutPath()), program)) << win32::WideToUtf8(ShortcutTarget(ShortcutPath()));

        const std::wstring progId = kClasses + L"Tavrik.MemFile";
        EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, progId + L"\\shell\\open\\command"), L"\"" + program + L"\" \"%1\"");
        EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, progId + L"\\DefaultIcon"), L"\"" + program + L"\",0");
        EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, kClasses + L".mem\\OpenWithProgids", L"Tavrik.MemFile"));
        // Map files: "Open with" only, never their default program.
        EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, kClasses + L"Tavrik.MapFile\\shell\\open\\command"),
                  L"\"" + program + L"\" \"%1\"");
        for (const std::wstring& extension : MapExtensions()) {
            SCOPED_TRACE(win32::WideToUtf8(extension));
            EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, kClasses + extension + L"\\OpenWithProgids", L"Tavrik.MapFile"));
            EXPECT_NE(RegistryText(HKEY_CURRENT_USER, kClasses + extension), L"Tavrik.MapFile");
        }

        const std::vector<std::wstring> products = InstalledProducts();
        ASSERT_EQ(products.size(), 1u);
        EXPECT_EQ(win32::WideToUtf8(ProductInfo(products[0], INSTALLPROPERTY_VERSIONSTRING)), version);
        EXPECT_EQ(UninstallEntry(products[0], L"DisplayName"), L"Tavrik");
        EXPECT_EQ(UninstallEntry(products[0], L"DisplayVersion"), win32::Utf8ToWide(version));
        EXPECT_EQ(UninstallEntry(products[0], L"Publisher"), L"The Tavrik authors");
        // The icon of the entry: the package's icon, kept by the installer for the product.
        const std::wstring icon = ProductInfo(products[0], INSTALLPROPERTY_PRODUCTICON);
        EXPECT_FALSE(icon.empty());
        EXPECT_TRUE(FileBytes(icon) == FileBytes(BuildFolder() + L"msi\\tavrik.ico")) << win32::WideToUtf8(icon);
    }

    void ExpectNothingLeft()
    {
        EXPECT_TRUE(InstalledProducts().empty());
        EXPECT_FALSE(fs::exists(InstallFolder()));
        EXPECT_FALSE(fs::exists(ShortcutPath()));
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kClasses + L"Tavrik.MemFile"));
        EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kClasses + L".mem\\OpenWithProgids", L"Tavrik.MemFile"));
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kClasses + L"Tavrik.MapFile"));
        for (const std::wstring& extension : MapExtensions())
            EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kClasses + extension + L"\\OpenWithProgids", L"Tavrik.MapFile"));
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Tavrik"));
    }
};

TEST_F(InstallerTest, InstallPutsTheFilesShortcutAssociationAndUninstallEntryInPlaceAndUninstallRemovesThem)
{
    ASSERT_EQ(Msiexec(L"/i", PackageMsi()), 0);
    ExpectInstalled(TAVRIK_MSI_VERSION);
    // With no other program for .mem, .mem names ours.
    EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, kClasses + L".mem"), L"Tavrik.MemFile");

    ASSERT_EQ(Msiexec(L"/x", PackageMsi()), 0);
    ExpectNothingLeft();
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kClasses + L".mem"));
}

TEST_F(InstallerTest, NewerVersionReplacesTheOlderAndUninstallsAlone)
{
    ASSERT_EQ(Msiexec(L"/i", PackageMsi()), 0);
    const std::vector<std::wstring> older = InstalledProducts();
    ASSERT_EQ(older.size(), 1u);
    ASSERT_EQ(Msiexec(L"/i", NewerMsi()), 0);
    ExpectInstalled(TAVRIK_NEWER_MSI_VERSION);
    EXPECT_NE(InstalledProducts().front(), older.front());
    EXPECT_FALSE(UninstallEntry(older.front(), L"DisplayName").has_value());

    ASSERT_EQ(Msiexec(L"/x", NewerMsi()), 0);
    ExpectNothingLeft();
}

TEST_F(InstallerTest, AnotherProgramKeepsTheMemFilesAndTavrikIsOfferedBesideIt)
{
    const std::wstring mem = kClasses + L".mem";
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, mem.c_str(), nullptr, REG_SZ, L"Other.MemFile", sizeof(L"Other.MemFile")),
              ERROR_SUCCESS);
    ASSERT_EQ(Msiexec(L"/i", PackageMsi()), 0);
    ExpectInstalled(TAVRIK_MSI_VERSION);
    EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, mem), L"Other.MemFile");

    ASSERT_EQ(Msiexec(L"/x", PackageMsi()), 0);
    ExpectNothingLeft();
    EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, mem), L"Other.MemFile");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, mem.c_str());
}

// The visible top-level window captioned "tavrik" of a process running `program`.
HWND WindowOfProgram(const std::wstring& program)
{
    struct Search {
        const std::wstring* program;
        HWND found;
    } search{&program, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            if (!::IsWindowVisible(window) || WindowTextOf(window) != L"tavrik") return TRUE;
            DWORD id = 0;
            ::GetWindowThreadProcessId(window, &id);
            HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
            if (process == nullptr) return TRUE;
            wchar_t image[MAX_PATH];
            DWORD size = MAX_PATH;
            const bool ours = ::QueryFullProcessImageNameW(process, 0, image, &size) && SamePath(image, *s->program);
            ::CloseHandle(process);
            if (!ours) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(InstallerTest, MemFileOpenedThroughTheAssociationShowsTheInstalledWindowWithItsPath)
{
    ASSERT_EQ(Msiexec(L"/i", PackageMsi()), 0);
    const fs::path folder = fs::temp_directory_path() / L"tavrik-installer-データ";
    fs::create_directories(folder);
    const std::wstring input = (folder / L"ルート 1.mem").make_preferred().wstring();
    {
        const std::vector<std::uint8_t> bytes = MakeMemImage(MakeNumberedPoints(3));
        std::ofstream(fs::path(input), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The open command the user's classes give a .mem file, with the file in place of %1, run
    // as the shell runs it. Wine 8's shell (start.exe, ShellExecute) reads only the machine's
    // classes, so it cannot be asked to follow a per-user association itself.
    const std::optional<std::wstring> progId = RegistryText(HKEY_CURRENT_USER, kClasses + L".mem");
    ASSERT_TRUE(progId.has_value());
    std::optional<std::wstring> command = RegistryText(HKEY_CURRENT_USER, kClasses + *progId + L"\\shell\\open\\command");
    ASSERT_TRUE(command.has_value());
    const std::size_t placeholder = command->find(L"%1");
    ASSERT_NE(placeholder, std::wstring::npos);
    command->replace(placeholder, 2, input);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command->data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    const std::wstring program = InstallFolder() + L"\\tavrik.exe";
    HWND window = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (window = WindowOfProgram(program)) != nullptr; })) << "no window of the installed tavrik.exe";
    if (window != nullptr) {
        EXPECT_EQ(ControlText(window, kInputField), input);
        const fs::path screenshots = fs::path(BuildFolder()) / L"window-screenshots";
        fs::create_directories(screenshots);
        EXPECT_TRUE(SaveScreenshot(window, (screenshots / L"opened-through-the-mem-association.png").wstring()));
        DWORD id = 0;
        ::GetWindowThreadProcessId(window, &id);
        HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        if (process != nullptr) {
            EXPECT_EQ(::WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
            ::CloseHandle(process);
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    EXPECT_EQ(Msiexec(L"/x", PackageMsi()), 0);
}

} // namespace
} // namespace tavrik::testing

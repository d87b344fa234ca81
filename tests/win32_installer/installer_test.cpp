// The Windows Installer package under Wine's msiexec, for the current user: what an install puts
// in place (files, Start menu shortcut, .mem association, uninstall entry), what an uninstall
// takes away, a newer version replacing the older, and files opened through the associations;
// and the read-me of the package.
#include <gtest/gtest.h>

#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <shlobj.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/formats/format_table.h"
#include "platform/win32/wide_text.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "tests/support/mem_fixture.h"
#include "tests/win32_window/window_program.h"

namespace tavrik::testing {
namespace {

namespace fs = std::filesystem;

// Ties the package and its newer version together: product codes differ between the two, this code
// does not. It must equal the one built into both packages, or InstalledProducts() finds nothing
// and TearDown has nothing to remove.
const wchar_t* const kUpgradeCode = L"{918A0A5D-0D4F-4250-A64E-21ECA181B234}";
// Ends with a backslash, so an extension or a ProgID is appended as it stands: kClasses + L".mem"
// is "Software\Classes\.mem".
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
// The package of the same version, built again: a ProductCode of its own.
std::wstring RebuiltMsi() { return BuildFolder() + L"msi-test\\" TAVRIK_REBUILT_MSI_NAME; }

// An empty string stands for a folder the shell could not name. The shell's buffer is freed on
// both paths, since the caller owns it whatever the result, and freeing null does nothing.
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
    // CreateProcessW may write into the command line it is given, so it gets this function's own
    // copy and not a literal or the caller's string.
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    // Stays -1 when the wait of 180000 ms (three minutes) runs out. The process is then left
    // running and just its handles are closed.
    DWORD code = static_cast<DWORD>(-1);
    if (::WaitForSingleObject(info.hProcess, 180000) == WAIT_OBJECT_0) ::GetExitCodeProcess(info.hProcess, &code);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return static_cast<int>(code);
}
// The package path is quoted because folders may hold spaces, and /qn keeps msiexec from showing a
// dialog that nobody would answer. An install runs as: msiexec.exe /i "...\name.msi" /qn. The
// result is msiexec's exit code, 0 for success.
int Msiexec(const wchar_t* action, const std::wstring& package)
{
    return RunCommand(L"msiexec.exe " + std::wstring(action) + L" \"" + package + L"\" /qn");
}

// A null name reads the key's default value. A missing key, a missing value, a value that is no
// string and one too long for the buffer all give nullopt, so a comparison with an expected text
// fails instead of reading rubbish. RRF_NOEXPAND leaves %NAME% parts as they were written.
std::optional<std::wstring> RegistryText(HKEY root, const std::wstring& key, const wchar_t* name = nullptr)
{
    wchar_t value[1024];
    // Counted in bytes, 2048 for these 1024 characters; ProductInfo() below has to pass a count of
    // characters instead.
    DWORD size = sizeof(value);
    if (::RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value, &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}
// True for a key without values too; ask ValueExists() when the key may belong to several programs
// and one value in it is what matters.
bool KeyExists(HKEY root, const std::wstring& key)
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    ::RegCloseKey(opened);
    return true;
}
// No buffer is passed, so the data is neither read nor compared. Any type will do, because an
// entry under OpenWithProgids counts by its name alone.
bool ValueExists(HKEY root, const std::wstring& key, const wchar_t* name)
{
    return ::RegGetValueW(root, key.c_str(), name, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// The installed products of our upgrade code.
std::vector<std::wstring> InstalledProducts()
{
    std::vector<std::wstring> products;
    // A product code is a GUID in braces, 38 characters, and one more for the terminator.
    wchar_t code[39];
    // The index starts at 0 and rises by one, as the enumeration requires. The loop ends at the
    // first result other than success, so an error also looks like the end of the list.
    for (DWORD i = 0; ::MsiEnumRelatedProductsW(kUpgradeCode, 0, i, code) == ERROR_SUCCESS; ++i) products.emplace_back(code);
    return products;
}
std::wstring ProductInfo(const std::wstring& product, LPCWSTR property)
{
    wchar_t value[1024];
    // In characters, terminator included. A property that is missing or does not fit comes back as
    // an empty string.
    DWORD size = static_cast<DWORD>(std::size(value));
    if (::MsiGetProductInfoW(product.c_str(), property, value, &size) != ERROR_SUCCESS) return {};
    return value;
}
// The entry of "Apps": per user under HKCU on Windows, under HKLM in Wine.
std::optional<std::wstring> UninstallEntry(const std::wstring& product, const wchar_t* name)
{
    const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product;
    // The user's entry wins when both exist. Nullopt means that neither root has it, which the
    // upgrade test uses to see that the older version's entry is gone.
    if (auto value = RegistryText(HKEY_CURRENT_USER, key, name)) return value;
    return RegistryText(HKEY_LOCAL_MACHINE, key, name);
}

// A file that cannot be opened reads as empty, so existence is a check of its own;
// ExpectInstalled() asserts it before comparing the installed files.
std::string FileBytes(const std::wstring& path)
{
    std::ifstream in(fs::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file a shortcut points to and the folder it starts the program in.
struct ShortcutPaths {
    std::wstring target;
    std::wstring workingDirectory;
};
ShortcutPaths ReadShortcut(const std::wstring& shortcut)
{
    IShellLinkW* link = nullptr;
    ShortcutPaths paths;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return paths;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = {};
        wchar_t folder[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0)) && SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH)))
            paths = {path, folder};
        file->Release();
    }
    link->Release();
    return paths;
}

// The first field of each record a query of the package's database gives, as text.
std::vector<std::wstring> PackageQuery(const std::wstring& package, const wchar_t* query)
{
    std::vector<std::wstring> fields;
    MSIHANDLE database = 0;
    if (::MsiOpenDatabaseW(package.c_str(), MSIDBOPEN_READONLY, &database) != ERROR_SUCCESS) return fields;
    MSIHANDLE view = 0;
    if (::MsiDatabaseOpenViewW(database, query, &view) == ERROR_SUCCESS && ::MsiViewExecute(view, 0) == ERROR_SUCCESS) {
        for (MSIHANDLE record = 0; ::MsiViewFetch(view, &record) == ERROR_SUCCESS; ::MsiCloseHandle(record)) {
            wchar_t text[1024] = {};
            DWORD size = static_cast<DWORD>(std::size(text));
            ::MsiRecordGetStringW(record, 1, text, &size);
            fields.emplace_back(text);
        }
    }
    ::MsiCloseHandle(view);
    ::MsiCloseHandle(database);
    return fields;
}

// The visible message box (of any process: the installer's) whose message holds `text`, null
// when none shows in time.
HWND WaitForMessageBoxHolding(const std::wstring& text)
{
    struct Search {
        const std::wstring* text;
        HWND found;
    } search{&text, nullptr};
    WaitFor([&] {
        ::EnumWindows(
            [](HWND window, LPARAM parameter) -> BOOL {
                auto* s = reinterpret_cast<Search*>(parameter);
                wchar_t className[16] = {};
                ::GetClassNameW(window, className, static_cast<int>(std::size(className)));
                if (!::IsWindowVisible(window) || std::wstring(className) != L"#32770" ||
                    MessageBoxText(window).find(*s->text) == std::wstring::npos)
                    return TRUE;
                s->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

bool SamePath(const std::wstring& a, const std::wstring& b) { return ::lstrcmpiW(a.c_str(), b.c_str()) == 0; }
// The same folder, written with a separator at its end or without.
bool SameFolder(std::wstring a, std::wstring b)
{
    for (std::wstring* path : {&a, &b})
        while (path->size() > 3 && path->back() == L'\\') path->pop_back();
    return SamePath(a, b);
}

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_TRUE(fs::exists(PackageMsi())) << win32::WideToUtf8(PackageMsi());
        ASSERT_TRUE(fs::exists(NewerMsi())) << win32::WideToUtf8(NewerMsi());
        // A failed assertion here skips the test's body, but TearDown() still runs.
        ASSERT_TRUE(InstalledProducts().empty()) << "the prefix holds an installed Tavrik already";
    }
    void TearDown() override
    {
        // The product code is used instead of a package, because either version may be the one
        // left behind. The list is a finished copy, so uninstalling inside the loop does not shift
        // the enumeration.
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
        const ShortcutPaths shortcut = ReadShortcut(ShortcutPath());
        EXPECT_TRUE(SamePath(shortcut.target, program)) << win32::WideToUtf8(shortcut.target);
        // The program starts in the user's Documents, where its file dialogs then open.
        EXPECT_TRUE(SameFolder(shortcut.workingDirectory, KnownFolder(FOLDERID_Documents)))
            << win32::WideToUtf8(shortcut.workingDirectory);

        const std::wstring progId = kClasses + L"Tavrik.MemFile";
        // Explorer's names of the file types: the format table's, as the window and tavrik-cli say.
        EXPECT_EQ(win32::WideToUtf8(RegistryText(HKEY_CURRENT_USER, progId).value_or(L"")), FormatRowOf(PointFormat::mem).name);
        EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, kClasses + L"Tavrik.MapFile").value_or(L""), L"地図ファイル");
        EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, progId + L"\\shell\\open\\command"),
                  L"\"" + program + L"\" --file \"%1\"");
        EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, progId + L"\\DefaultIcon"), L"\"" + program + L"\",0");
        EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, kClasses + L".mem\\OpenWithProgids", L"Tavrik.MemFile"));
        // Map files: "Open with" only, never their default program.
        EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, kClasses + L"Tavrik.MapFile\\shell\\open\\command"),
                  L"\"" + program + L"\" --file \"%1\"");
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

    // Leaves the .mem key itself and its default value out, since another program may own them;
    // the tests that know who does check them after this call.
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
    // Nobody else had claimed .mem here, so even the key that the install created has to go.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kClasses + L".mem"));
}

// A newer version, or the same version built again (another ProductCode), takes the place of
// the installed one: one entry in "Apps", and its uninstall leaves nothing.
TEST_F(InstallerTest, ANewerVersionOrTheSameBuiltAgainReplacesTheInstalledOneAndUninstallsAlone)
{
    const struct {
        const char* name;
        std::wstring package;
        std::string version;
    } cases[] = {
        {"newer", NewerMsi(), TAVRIK_NEWER_MSI_VERSION},
        {"the same version built again", RebuiltMsi(), TAVRIK_MSI_VERSION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Msiexec(L"/i", PackageMsi()), 0);
        const std::vector<std::wstring> older = InstalledProducts();
        ASSERT_EQ(older.size(), 1u);
        ASSERT_EQ(Msiexec(L"/i", c.package), 0);
        ExpectInstalled(c.version);
        EXPECT_NE(InstalledProducts().front(), older.front());
        EXPECT_FALSE(UninstallEntry(older.front(), L"DisplayName").has_value());

        ASSERT_EQ(Msiexec(L"/x", c.package), 0);
        ExpectNothingLeft();
    }
}

// An older version over a newer one is refused with a message in Japanese, which the installer
// shows with its basic interface (/qb), and the newer stays.
TEST_F(InstallerTest, AnOlderVersionIsRefusedWithAJapaneseMessageAndTheNewerStays)
{
    const std::wstring message = L"より新しいバージョンの Tavrik がインストールされています。古いバージョンに戻すときは、"
                                 L"先に「設定」→「アプリ」で Tavrik をアンインストールしてください。";
    EXPECT_EQ(PackageQuery(PackageMsi(), L"SELECT `Description` FROM `LaunchCondition`"), std::vector{message});
    ASSERT_EQ(Msiexec(L"/i", NewerMsi()), 0);

    std::wstring commandLine = L"msiexec.exe /i \"" + PackageMsi() + L"\" /qb";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION installer{};
    ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &installer));
    ::CloseHandle(installer.hThread);
    const HWND box = WaitForMessageBoxHolding(message);
    DWORD code = 0;
    if (box != nullptr) {
        const fs::path screenshots = fs::path(BuildFolder()) / L"window-screenshots";
        fs::create_directories(screenshots);
        EXPECT_TRUE(SaveScreenshot(box, (screenshots / L"installer-refuses-a-downgrade.png").wstring()));
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(::WaitForSingleObject(installer.hProcess, 60000), WAIT_OBJECT_0);
        ::GetExitCodeProcess(installer.hProcess, &code);
    } else {
        ADD_FAILURE() << "no message box with the message";
    }
    ::TerminateProcess(installer.hProcess, 1); // when it did not end
    ::CloseHandle(installer.hProcess);
    EXPECT_EQ(code, static_cast<DWORD>(ERROR_INSTALL_FAILURE));
    ExpectInstalled(TAVRIK_NEWER_MSI_VERSION);

    ASSERT_EQ(Msiexec(L"/x", NewerMsi()), 0);
    ExpectNothingLeft();
}

// Another program that has .mem, in the user's classes or the machine's (the 64-bit view, where
// a 64-bit program registers), keeps it.
TEST_F(InstallerTest, AnotherProgramKeepsTheMemFilesAndTavrikIsOfferedBesideIt)
{
    const std::wstring mem = kClasses + L".mem";
    const struct {
        const char* name;
        HKEY root;
    } cases[] = {{"the user's classes", HKEY_CURRENT_USER}, {"the machine's classes", HKEY_LOCAL_MACHINE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(c.root, mem.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &key,
                                    nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"Other.MemFile"),
                         sizeof(L"Other.MemFile"));
        ::RegCloseKey(key);
        ASSERT_EQ(Msiexec(L"/i", PackageMsi()), 0);
        ExpectInstalled(TAVRIK_MSI_VERSION);
        EXPECT_NE(RegistryText(HKEY_CURRENT_USER, mem), L"Tavrik.MemFile");

        ASSERT_EQ(Msiexec(L"/x", PackageMsi()), 0);
        ExpectNothingLeft();
        EXPECT_NE(RegistryText(HKEY_CURRENT_USER, mem), L"Tavrik.MemFile");
        ::RegDeleteKeyExW(c.root, mem.c_str(), KEY_WOW64_64KEY, 0);
    }
}

// The visible top-level window with this caption of a process running `program`.
HWND WindowOfProgram(const std::wstring& program, const std::wstring& caption)
{
    struct Search {
        const std::wstring* program;
        const std::wstring* caption;
        HWND found;
    } search{&program, &caption, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            if (!::IsWindowVisible(window) || WindowTextOf(window) != *s->caption) return TRUE;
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

// A .mem file opened through its association, and a GPX through "Open with", both with commas in
// their paths: the installed program's window shows each path whole. The open command of the
// ProgID the user's classes give, with the file in place of %1, is run as the shell runs it:
// Wine 8's shell (start.exe, ShellExecute) reads only the machine's classes, so it cannot be
// asked to follow a per-user association itself.
TEST_F(InstallerTest, FilesOpenedThroughTheAssociationsShowTheInstalledWindowsWithTheirWholePaths)
{
    ASSERT_EQ(Msiexec(L"/i", PackageMsi()), 0);
    const fs::path folder = fs::temp_directory_path() / L"tavrik-installer-データ,1";
    fs::create_directories(folder);
    const std::wstring mem = (folder / L"ルート 1,2.mem").make_preferred().wstring();
    const std::wstring gpx = (folder / L"散歩,3.gpx").make_preferred().wstring();
    {
        const std::vector<std::uint8_t> bytes = MakeMemImage(MakeNumberedPoints(3));
        std::ofstream(fs::path(mem), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(fs::path(gpx), std::ios::binary)
            << "<?xml version=\"1.0\"?>\n"
               "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
               "<wpt lat=\"35.1\" lon=\"139.1\"><name>B</name></wpt></gpx>\n";
    }
    const std::wstring program = InstallFolder() + L"\\tavrik.exe";
    const struct {
        const char* name;
        std::wstring file;
        std::optional<std::wstring> progId;
        std::wstring caption;
        std::function<std::wstring(HWND)> shownPath;
        const wchar_t* screenshot;
        bool asksBeforeClosing = false; // with points in its list
    } cases[] = {
        {"a .mem file, opened by default", mem, RegistryText(HKEY_CURRENT_USER, kClasses + L".mem"), L"tavrik",
         [](HWND window) { return ControlText(window, kInputField); }, L"opened-through-the-mem-association.png"},
        {"a GPX, opened with Tavrik", gpx, L"Tavrik.MapFile", L"地図ファイルから変換",
         // The input list shows the file's folder after its name.
         [](HWND window) {
             HWND inputs = ::GetDlgItem(window, IDC_MAP_INPUT_LIST);
             return ListViewText(inputs, 0, 1) + ListViewText(inputs, 0, 0);
         },
         L"opened-through-the-map-file-association.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.progId.has_value());
        std::optional<std::wstring> command =
            RegistryText(HKEY_CURRENT_USER, kClasses + *c.progId + L"\\shell\\open\\command");
        ASSERT_TRUE(command.has_value());
        const std::size_t placeholder = command->find(L"%1");
        ASSERT_NE(placeholder, std::wstring::npos);
        command->replace(placeholder, 2, c.file);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION started{};
        ASSERT_TRUE(::CreateProcessW(nullptr, command->data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                     &started));
        ::CloseHandle(started.hThread);
        HWND window = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (window = WindowOfProgram(program, c.caption)) != nullptr; }))
            << "no window of the installed tavrik.exe";
        if (window != nullptr) {
            EXPECT_TRUE(WaitFor([&] { return c.shownPath(window) == c.file; }))
                << win32::WideToUtf8(c.shownPath(window));
            const fs::path screenshots = fs::path(BuildFolder()) / L"window-screenshots";
            fs::create_directories(screenshots);
            EXPECT_TRUE(SaveScreenshot(window, (screenshots / c.screenshot).wstring()));
            ::PostMessageW(window, WM_CLOSE, 0, 0);
            if (c.asksBeforeClosing) {
                HWND question = nullptr;
                EXPECT_TRUE(WaitFor([&] { return (question = WindowOfProgram(program, L"tavrik")) != nullptr; }))
                    << "no question before the points are discarded";
                if (question != nullptr) PressKeys(question, {'Y'});
            }
        }
        EXPECT_EQ(::WaitForSingleObject(started.hProcess, 20000), WAIT_OBJECT_0);
        ::TerminateProcess(started.hProcess, 1); // when it did not end
        ::CloseHandle(started.hProcess);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    EXPECT_EQ(Msiexec(L"/x", PackageMsi()), 0);
}

// True when `text` names `extension` (".json"), not only a longer one that ends with it
// (".geojson").
bool NamesExtension(const std::string& text, std::string_view extension)
{
    const auto isLetter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t at = text.find(extension); at != std::string::npos; at = text.find(extension, at + 1)) {
        const std::size_t end = at + extension.size();
        if ((at == 0 || !isLetter(text[at - 1])) && (end == text.size() || !isLetter(text[end]))) return true;
    }
    return false;
}

// The read-me of the zip and the installer tells of every map file the window opens, by the
// format's name and extensions as the table of formats has them (those of its zip archive and
// those it shares with other files included), and names the window that opens them.
TEST(ReadMeTest, NamesEveryMapFileTheWindowOpensAndTheMapWindow)
{
    const std::string readMe = FileBytes(BuildFolder() + L"package\\お読みください.txt");
    ASSERT_FALSE(readMe.empty());
    EXPECT_NE(readMe.find(std::string(MapDialogTemplate().caption)), std::string::npos);
    for (const FormatRow& row : FormatTable()) {
        if (!row.needsDatum || !row.reader) continue;
        SCOPED_TRACE(row.name);
        EXPECT_NE(readMe.find(row.name), std::string::npos);
        for (const auto extensions : {row.extensions, row.zippedExtensions, row.sharedExtensions})
            for (const std::string_view extension : extensions) EXPECT_TRUE(NamesExtension(readMe, extension)) << extension;
    }
}

} // namespace
} // namespace tavrik::testing

// The file layer on Windows through the mechanisms Windows has instead of flock, permission
// bits and inodes: sharing modes, the read-only attribute, volume serial and file index.
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <io.h>
#include <thread>
#include <windows.h>

#include "core/conversion/conversion_run.h"
#include "core/formats/mem/mem_point_file.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/points/voice_table.h"
#include "platform/file.h"
#include "platform/win32/long_paths.h"
#include "platform/win32/temp_names.h"
#include "platform/win32/wide_text.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/lock_holder.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using Bytes = std::vector<std::uint8_t>;
using win32::Utf8ToWide;

void SetReadOnly(const std::string& path)
{
    // Sets the whole attribute word, not just one bit. A failing ASSERT leaves only this helper;
    // the calling test goes on.
    ASSERT_TRUE(::SetFileAttributesW(Utf8ToWide(path).c_str(), FILE_ATTRIBUTE_READONLY));
}

TEST(Win32FileTest, OpenForReadingReportsEachCauseWindowsGives)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("held.mem"), Bytes(10, 1));
    testing::CLockHolder otherProgram(dir.File("held.mem"));
    // A missing file and a missing folder are told apart. "*.mem" would match held.mem but still
    // gives noMatchingFile: a pattern is reported, not expanded. An empty path is a bad path.
    const struct {
        std::string path;
        FileCause cause;
    } cases[] = {
        {dir.File("none.mem"), FileCause::fileNotFound},
        {dir.File("missing\\none.mem"), FileCause::badPath},
        {dir.File("bad<name.mem"), FileCause::reservedCharacter},
        {dir.File("pattern?.mem"), FileCause::noMatchingFile},
        {dir.File("*.mem"), FileCause::noMatchingFile},
        {dir.File("held.mem"), FileCause::sharingViolation},
        {"", FileCause::badPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A new object for each case, so that no state from an earlier failure can influence the
        // next one.
        CFile file;
        EXPECT_EQ(file.OpenForReading(c.path), c.cause);
        EXPECT_FALSE(file.IsOpen());
    }
}

// The C runtime's table of descriptors, which own the files' handles, has a fixed size.
TEST(Win32FileTest, AFullDescriptorTableIsTooManyOpenFiles)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("in.mem"), Bytes(10, 1));
    std::vector<int> taken;
    // Opens NUL until the runtime has no descriptor left. The size is tested first, so reaching
    // the bound of 100000 ends the loop without opening one more that nobody would close.
    for (int fd; taken.size() < 100000 && (fd = ::_open("NUL", _O_RDONLY)) >= 0;) taken.push_back(fd);
    CFile file;
    const FileCause cause = file.OpenForReading(dir.File("in.mem"));
    CSafeFileWriter writer;
    const FileCause writerCause = writer.Open(dir.File("out.PNT"));
    // Given back before the checks, because the last of them opens the file again and needs a free
    // descriptor.
    for (const int fd : taken) ::_close(fd);
    EXPECT_EQ(cause, FileCause::tooManyOpenFiles);
    EXPECT_EQ(writerCause, FileCause::tooManyOpenFiles);
    // The refused writer must leave neither a target nor a temporary behind.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"in.mem"});
    CFile again;
    EXPECT_EQ(again.OpenForReading(dir.File("in.mem")), FileCause::none);
}

// Readers share the file with each other, as the shared lock does on Linux, and keep writers out.
TEST(Win32FileTest, AnOpenInputLetsOtherReadersInAndKeepsWritersOut)
{
    testing::CTempDir dir;
    const std::string path = dir.File("in.mem");
    testing::WriteFileBytes(path, Bytes(10, 7));
    CFile file;
    ASSERT_EQ(file.OpenForReading(path), FileCause::none);
    CFile second;
    EXPECT_EQ(second.OpenForReading(path), FileCause::none);
    // This opener shares both reading and writing, so it does not object to the open readers
    // itself; the refusal has to come from the sharing mode CFile asked for.
    const HANDLE writer = ::CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    Bytes content(10);
    // The refused writer must not have disturbed the handle that was there first.
    file.Read(content.data(), content.size());
    EXPECT_EQ(content, Bytes(10, 7));
}

// A reader that does not let the file be removed or renamed, as a virus scanner or an indexer
// opens it; it lets the writer open the target, and blocks the rename while it holds on.
HANDLE OpenAsAScannerWould(const std::string& path)
{
    // Leaving out FILE_SHARE_DELETE is what stops a rename or removal; sharing writes is what
    // allows the open beside a handle that has write access. The caller owns the handle and must
    // close it, as the file stays blocked until then.
    return ::CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Win32FileTest, TheRenameWaitsForAReaderThatLetsGoWithinHalfASecond)
{
    testing::CTempDir dir;
    const std::string path = dir.File("out.PNT");
    testing::WriteFileBytes(path, Bytes(100, 0xEE));
    CSafeFileWriter writer;
    ASSERT_EQ(writer.Open(path), FileCause::none);
    const Bytes content(64048, 0x5A);
    writer.Write(content.data(), content.size());
    // Opened after the writer has the target, so the hold the writer keeps still has to let
    // readers in. The blockage thus begins between Open() and Commit(), when the new content is
    // already written.
    const HANDLE scanner = OpenAsAScannerWould(path);
    ASSERT_NE(scanner, INVALID_HANDLE_VALUE);
    // The handle is closed from a second thread, because this one is inside Commit() at that time.
    std::thread release([scanner] {
        ::Sleep(500);
        ::CloseHandle(scanner);
    });
    const DWORD start = ::GetTickCount();
    // Caught here so that join() below is reached; destroying a thread that is still joinable ends
    // the program.
    EXPECT_NO_THROW(writer.Commit());
    const DWORD waited = ::GetTickCount() - start;
    release.join();
    // 400 instead of 500 leaves room for the coarse tick count and for the thread having started a
    // little before the clock was read.
    EXPECT_GE(waited, 400u);
    EXPECT_EQ(testing::ReadFileBytes(path), content);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.PNT"});
}

// Whether the holder lets the file be removed or not, the file it has open cannot be replaced:
// both are waited for, then told apart from a refusal.
TEST(Win32FileTest, ARenameBlockedLongerThanASecondIsASharingViolationAndKeepsTheOldFile)
{
    // The second mode also permits deletion, yet the result must be the same. DWORD{} gives both
    // elements one type, which the braced list needs.
    for (const DWORD sharing : {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE},
                                DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
        SCOPED_TRACE(sharing);
        testing::CTempDir dir;
        const std::string path = dir.File("out.PNT");
        const Bytes old(100, 0xEE);
        testing::WriteFileBytes(path, old);
        CSafeFileWriter writer;
        ASSERT_EQ(writer.Open(path), FileCause::none);
        const Bytes content(64048, 0x5A);
        writer.Write(content.data(), content.size());
        const HANDLE reader = ::CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        const DWORD start = ::GetTickCount();
        try {
            writer.Commit();
            // Reached only if Commit() returns normally.
            ADD_FAILURE() << "replaced while another program held the file";
        } catch (const CFileException& error) {
            EXPECT_EQ(error.cause, FileCause::sharingViolation);
            // The whole message is compared: it names the target, not the temporary, and gives use
            // by another program as the reason.
            EXPECT_EQ(error.Describe(), "ファイル " + path + " の読み書きに失敗しました（ほかのプログラムが使用中です）");
        }
        const DWORD waited = ::GetTickCount() - start;
        ::CloseHandle(reader);
        // Commit() has to keep trying for about a second before giving up; the upper bound catches
        // a wait that goes on far longer, with slack for a busy machine.
        EXPECT_GE(waited, 900u);
        EXPECT_LT(waited, 3000u);
        EXPECT_EQ(testing::ReadFileBytes(path), old);
        // The writer still exists at this point, so the failing commit itself must have removed
        // the temporary.
        EXPECT_EQ(dir.List(), std::vector<std::string>{"out.PNT"});
    }
}

TEST(Win32FileTest, AFolderOpensButIsNotARegularFile)
{
    testing::CTempDir dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("folder.mem")));
    CFile file;
    // Opening a folder succeeds, so a caller cannot rely on the cause alone and has to ask
    // IsRegular() before reading.
    ASSERT_EQ(file.OpenForReading(dir.File("folder.mem")), FileCause::none);
    EXPECT_FALSE(file.IsRegular());
    EXPECT_EQ(file.GetLength(), 0u);
    char byte = 0;
    try {
        file.Read(&byte, 1);
        ADD_FAILURE() << "a folder was read";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.cause, FileCause::invalidFile);
    }
}

TEST(Win32FileTest, AReadPastTheEndRaisesEndOfFile)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("short.mem"), Bytes(10, 1));
    CFile file;
    ASSERT_EQ(file.OpenForReading(dir.File("short.mem")), FileCause::none);
    EXPECT_EQ(file.GetLength(), 10u);
    // The buffer really holds the 11 bytes asked for; only the file is too short.
    Bytes content(11);
    try {
        // Read() delivers the full count or throws: there is no short count for a caller to check.
        file.Read(content.data(), content.size());
        ADD_FAILURE() << "11 bytes read from a file of 10";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.cause, FileCause::endOfFile);
        EXPECT_EQ(error.path, dir.File("short.mem"));
    }
}

TEST(Win32FileTest, ReplacementIsRefusedAndTheOldFileKeptForEachCause)
{
    testing::CTempDir dir;
    const Bytes old(100, 0xEE);
    testing::WriteFileBytes(dir.File("ro.PNT"), old);
    // Has to follow the writing, which the attribute would refuse.
    SetReadOnly(dir.File("ro.PNT"));
    testing::WriteFileBytes(dir.File("held.PNT"), old);
    testing::CLockHolder otherProgram(dir.File("held.PNT"));
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("folder.PNT")));
    // Taken once the whole setup is in place, so each refusal can be compared with it and a stray
    // temporary or a missing file shows.
    const std::vector<std::string> before = dir.List();
    // A folder as the target is refused as access denied, but the same name with a trailing
    // backslash leaves no file name and is a bad path. NUL is a device name, refused even without
    // a folder in front.
    const struct {
        std::string path;
        FileCause cause;
    } cases[] = {
        {dir.File("ro.PNT"), FileCause::accessDenied},
        {dir.File("held.PNT"), FileCause::sharingViolation},
        {dir.File("folder.PNT"), FileCause::accessDenied},
        {dir.File("missing\\out.PNT"), FileCause::badPath},
        {dir.File("folder.PNT\\"), FileCause::badPath},
        {"NUL", FileCause::reservedDeviceName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CSafeFileWriter writer;
        EXPECT_EQ(writer.Open(c.path), c.cause);
        EXPECT_EQ(dir.List(), before);
    }
    // Unchanged names are not enough: the content must have survived the attempts as well.
    EXPECT_EQ(testing::ReadFileBytes(dir.File("ro.PNT")), old);
    EXPECT_EQ(testing::ReadFileBytes(dir.File("held.PNT")), old);
}

TEST(Win32FileTest, ReplacesAFileWhileKeepingOthersOutAndLeavesNoTemporary)
{
    testing::CTempDir dir;
    const std::string path = dir.File("out.PNT");
    testing::WriteFileBytes(path, Bytes(100, 0xEE));
    CSafeFileWriter writer;
    ASSERT_EQ(writer.Open(path), FileCause::none);
    const Bytes content(64048, 0x5A);
    writer.Write(content.data(), content.size());
    // The target is held with no sharing until the rename: nobody writes it meanwhile.
    const HANDLE other = ::CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The opener shares reading and writing, so the refusal stems from the writer's hold on the
    // target, which lasts from Open() until the commit.
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    writer.Commit();
    EXPECT_EQ(testing::ReadFileBytes(path), content);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.PNT"});
}

// A path past MAX_PATH's 259 units takes the form the system takes as it stands: absolute,
// backslashes only, "." and ".." resolved; a path that fits stays as it is.
TEST(Win32FileTest, APathPastTheClassicLimitTakesTheLongForm)
{
    // Three such parts with their separators take 302 units, past the limit even without a drive;
    // two would still fit.
    const std::wstring part(100, L'p');
    wchar_t current[MAX_PATH] = {};
    ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, current), 0u);
    std::wstring here = current;
    // The current folder ends in a backslash only when it is a drive's root; adding another there
    // would double it. The ASSERT above keeps back() off an empty string.
    if (here.back() != L'\\') here += L'\\';
    // 3 + 256 = 259 units, the longest path that still stays as it is; MAX_PATH's 260 includes the
    // terminator.
    const std::wstring fits = L"C:\\" + std::wstring(256, L'f');
    // One unit more than fits brings the prefix. Past the limit, slashes are turned round, dot
    // parts resolved, a share gets the UNC form without its two leading backslashes, a path
    // already prefixed is not prefixed again, and a relative one is joined to the current folder.
    const struct {
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {L"C:\\a\\b.PNT", L"C:\\a\\b.PNT"},
        {fits, fits},
        {fits + L"x", L"\\\\?\\" + fits + L"x"},
        {L"C:/" + part + L"/" + part + L"/" + part, L"\\\\?\\C:\\" + part + L"\\" + part + L"\\" + part},
        {L"C:\\" + part + L"\\.\\x\\..\\" + part + L"\\" + part, L"\\\\?\\C:\\" + part + L"\\" + part + L"\\" + part},
        {L"\\\\server\\share\\" + part + L"\\" + part + L"\\" + part,
         L"\\\\?\\UNC\\server\\share\\" + part + L"\\" + part + L"\\" + part},
        {L"\\\\?\\C:\\" + part + L"\\" + part + L"\\" + part, L"\\\\?\\C:\\" + part + L"\\" + part + L"\\" + part},
        {part + L"\\" + part + L"\\" + part, L"\\\\?\\" + here + part + L"\\" + part + L"\\" + part},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win32::WideToUtf8(c.path));
        EXPECT_EQ(win32::PathForLongNames(c.path), c.expected);
    }
}

// Hidden and System are the user's; Archive marks the changed content for the next backup.
TEST(Win32FileTest, AReplacedFileKeepsItsHiddenAndSystemAttributesAndIsMarkedForArchiving)
{
    // Doubles as the mask for the result, so attributes the file system may set by itself do not
    // disturb the comparison.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    for (const DWORD old : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
                            DWORD{FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE}, kKept, DWORD{FILE_ATTRIBUTE_ARCHIVE}}) {
        SCOPED_TRACE(old);
        testing::CTempDir dir;
        const std::string path = dir.File("out.PNT");
        testing::WriteFileBytes(path, Bytes(100, 0xEE));
        // Set after the content is written, since writing a file can turn Archive on and spoil the
        // cases that start without it.
        ASSERT_TRUE(::SetFileAttributesW(Utf8ToWide(path).c_str(), old));
        CSafeFileWriter writer;
        ASSERT_EQ(writer.Open(path), FileCause::none);
        writer.Write("new", 3);
        writer.Commit();
        // Hidden alone must come back as Hidden plus Archive; Archive alone stays as it is.
        EXPECT_EQ(::GetFileAttributesW(Utf8ToWide(path).c_str()) & kKept, old | FILE_ATTRIBUTE_ARCHIVE);
        // Three bytes in place of 100: a leftover tail of the old content would show.
        EXPECT_EQ(testing::ReadFileBytes(path), (Bytes{'n', 'e', 'w'}));
    }
}

// What a killed writer left is removed before the next replacement of its target; a file of
// the same form that is not provably ours stays: another name, other links, open elsewhere, a
// folder, too large.
TEST(Win32FileTest, TheSweepRemovesOnlyWhatAKilledWriterOfOursLeft)
{
    testing::CTempDir dir;
    const std::string target = dir.File("out.PNT");
    testing::WriteFileBytes(target, Bytes(100, 0xEE));
    // Asks the production code for the names, so the files planted here are the ones a writer of
    // out.PNT would have used.
    const auto slot = [&](int k) { return win32::WideToUtf8(win32::TemporaryName(L"out.PNT", k)); };
    // Left by killed writers: one complete, killed just before its rename; one empty, killed
    // just after making it, before it was marked for removal.
    testing::WriteFileBytes(dir.File(slot(0)), Bytes(64048, 1));
    testing::WriteFileBytes(dir.File(slot(5)), Bytes());
    // The third name has the complete form, marker and twelve letters included, and must stay all
    // the same: looking like a temporary is not enough. The slots in the list are kept for their
    // state, set up below.
    std::vector<std::string> kept = {".out.PNT.Draft1.tmp", ".out.PNT.backup.tmp",
                                     ".out.PNT.tavrik-ABCDEFabcdef.tmp", slot(1), slot(2), slot(4)};
    // slot(4) is left out because CREATE_NEW further down fails on a name that exists.
    for (const std::string& name : kept)
        if (name != slot(4)) testing::WriteFileBytes(dir.File(name), Bytes(10, 2));
    // Gives slot(1) a second name. Its content then also belongs to linked.PNT, so the sweep must
    // not treat it as an abandoned temporary.
    ASSERT_TRUE(::CreateHardLinkW(Utf8ToWide(dir.File("linked.PNT")).c_str(), Utf8ToWide(dir.File(slot(1))).c_str(),
                                  nullptr));
    kept.push_back("linked.PNT");
    // Stays open until after the commit, so the sweep meets slot(2) while another handle is using
    // it.
    const HANDLE reader = OpenAsAScannerWould(dir.File(slot(2)));
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::path(Utf8ToWide(dir.File(slot(3))))));
    kept.push_back(slot(3));
    {
        // Closed at the end of this block, before the writer starts; otherwise the file could be
        // kept for being open, and its size would go untested.
        const HANDLE large = ::CreateFileW(Utf8ToWide(dir.File(slot(4))).c_str(), GENERIC_WRITE, 0, nullptr,
                                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(large, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size{};
        // 67,108,865 bytes, one more than 64 MiB. Moving the pointer and setting the end there
        // gives the file its length without writing that much.
        size.QuadPart = 64ll * 1024 * 1024 + 1;
        EXPECT_TRUE(::SetFilePointerEx(large, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(large));
        ::CloseHandle(large);
    }
    CSafeFileWriter writer;
    ASSERT_EQ(writer.Open(target), FileCause::none);
    writer.Write("new", 3);
    writer.Commit();
    ::CloseHandle(reader);
    kept.push_back("out.PNT");
    std::sort(kept.begin(), kept.end());
    // An exact match: slot(0) and slot(5) must be gone, and the writer's own temporary with them.
    EXPECT_EQ(dir.List(), kept);
}

TEST(Win32FileTest, TargetIdentityIsTheReplacedFilesAndNoneForANewOne)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("old.PNT"), Bytes(100, 0xEE));
    const std::optional<FileIdentity> old = IdentityOfPath(dir.File("old.PNT"));
    ASSERT_TRUE(old.has_value());
    CSafeFileWriter writer;
    // Windows ignores case in names by default, so this opens old.PNT, and the identity has to be
    // that of the existing file.
    ASSERT_EQ(writer.Open(dir.File("OLD.pnt")), FileCause::none);
    EXPECT_EQ(writer.TargetIdentity(), old);
    EXPECT_FALSE(writer.Notes().writtenInPlace);
    // Reuses the writer without a commit: the identity of the abandoned target must not carry
    // over.
    ASSERT_EQ(writer.Open(dir.File("new.PNT")), FileCause::none);
    EXPECT_EQ(writer.TargetIdentity(), std::nullopt);
    writer.Write("x", 1);
    writer.Commit();
    // new.PNT exists by now, but the identity tells which file was there to be replaced, and there
    // was none.
    EXPECT_EQ(writer.TargetIdentity(), std::nullopt);
}

// A named pipe is written straight through where pipes are accepted, and refused elsewhere.
TEST(Win32FileTest, APipeIsWrittenDirectlyOnlyWhereAccepted)
{
    // The process id keeps two test runs at the same time from meeting on one pipe name.
    const std::wstring name = L"\\\\.\\pipe\\tavrik-test-" + std::to_wstring(::GetCurrentProcessId());
    // Inbound, so the server reads what the writer sends. There is a single instance: a refused
    // open that had connected would use it up, and the accepted one below would fail. The 64 KiB
    // input buffer lets the writer finish before this same thread reads.
    const HANDLE server = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0,
                                             1 << 16, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const std::string path = win32::WideToUtf8(name);
    {
        CSafeFileWriter refused;
        EXPECT_EQ(refused.Open(path), FileCause::accessDenied);
    }
    CSafeFileWriter writer;
    ASSERT_EQ(writer.Open(path, CSafeFileWriter::Target::regularFileOrPipe), FileCause::none);
    EXPECT_EQ(writer.TargetIdentity(), std::nullopt);
    writer.Write("points", 6);
    writer.Commit();
    char received[16] = {};
    DWORD count = 0;
    EXPECT_TRUE(::ReadFile(server, received, sizeof received, &count, nullptr));
    // Built from the count, so surplus bytes would show as well as missing ones.
    EXPECT_EQ(std::string(received, count), "points");
    ::CloseHandle(server);
}

TEST(Win32FileTest, ReadSteadyReadsTheWholeFileAtOnceAndLeavesThePositionAlone)
{
    testing::CTempDir dir;
    Bytes content(64048);
    // The values wrap at 256 (k = 37 gives 259, stored as 3) and neighbours differ, so data read
    // from a slightly wrong offset does not match.
    for (std::size_t k = 0; k < content.size(); ++k) content[k] = static_cast<std::uint8_t>(k * 7);
    testing::WriteFileBytes(dir.File("in.mem"), content); // just written, and closed: read at once
    CFile file;
    ASSERT_EQ(file.OpenForReading(dir.File("in.mem")), FileCause::none);
    Bytes head(10);
    // Moves the position to 10 first. ReadSteady() must nevertheless begin at the start of the
    // file, and the next plain Read() must continue at 10.
    file.Read(head.data(), head.size());
    std::string image;
    const auto start = std::chrono::steady_clock::now();
    const CFile::SteadyRead read = file.ReadSteady(image, 0, 1 << 20);
    const double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(read.outcome, CFile::SteadyRead::Outcome::read);
    EXPECT_EQ(read.length, content.size());
    EXPECT_EQ(image, std::string(content.begin(), content.end()));
    EXPECT_LT(milliseconds, 25.0) << "no settling wait: no writer can have the file open while it is open here";
    Bytes next(10);
    file.Read(next.data(), next.size());
    EXPECT_EQ(next, Bytes(content.begin() + 10, content.begin() + 20));

    // Asks for at least one byte more than the file has. The string still holds the 64048 bytes of
    // the earlier read, and a refused read must empty it so that no caller takes them for new
    // ones.
    EXPECT_EQ(file.ReadSteady(image, content.size() + 1, 1 << 20).outcome, CFile::SteadyRead::Outcome::lengthRefused);
    EXPECT_EQ(image, "");
}

TEST(Win32FileTest, AWriterDestroyedWithoutCommitLeavesTheTargetAsItWas)
{
    testing::CTempDir dir;
    const std::string path = dir.File("out.PNT");
    const Bytes old(100, 0xEE);
    testing::WriteFileBytes(path, old);
    {
        CSafeFileWriter writer;
        ASSERT_EQ(writer.Open(path), FileCause::none);
        const Bytes content(64048, 0x5A);
        // All the content is written and only the commit is missing, so the destructor at the end
        // of the block has to discard a complete replacement.
        writer.Write(content.data(), content.size());
    }
    EXPECT_EQ(testing::ReadFileBytes(path), old);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.PNT"});
}

TEST(Win32FileTest, NamesOutsideCodePage932WorkThroughout)
{
    testing::CTempDir dir;
    // Japanese, Korean and a character beyond the basic plane (a surrogate pair in UTF-16).
    const std::string path = dir.File("表\xED\x95\x9C\xF0\x9F\x97\xBE.PNT");
    CSafeFileWriter writer;
    ASSERT_EQ(writer.Open(path), FileCause::none);
    writer.Write("abc", 3);
    writer.Commit();
    CFile file;
    ASSERT_EQ(file.OpenForReading(path), FileCause::none);
    EXPECT_EQ(file.GetLength(), 3u);
    // Looks the name up in UTF-16, independently of the file layer: a conversion that was wrong in
    // the same way for writing and reading would pass the checks above.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Utf8ToWide(path))));
}

TEST(Win32FileTest, IdentityIsTheSameFileWhateverThePathSpelling)
{
    testing::CTempDir dir;
    const std::string path = dir.File("in.mem");
    testing::WriteFileBytes(path, Bytes(10, 1));
    testing::WriteFileBytes(dir.File("other.mem"), Bytes(10, 1));
    // A second directory entry for the same file, with another name and extension, so comparing
    // paths cannot reveal that they are one.
    ASSERT_TRUE(::CreateHardLinkW(Utf8ToWide(dir.File("hard.PNT")).c_str(), Utf8ToWide(path).c_str(), nullptr));
    const std::optional<FileIdentity> identity = IdentityOfPath(path);
    ASSERT_TRUE(identity.has_value());

    std::string upper = path;
    // toupper needs a value in unsigned char's range; the bytes of a UTF-8 path may be negative as
    // char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // No folder named sub is created: Windows resolves ".." in the text of the path before it
    // looks at the disk.
    std::string forward = dir.Path() + "\\.\\sub\\..\\in.mem";
    for (const std::string& same : {upper, forward, dir.File("hard.PNT")}) {
        SCOPED_TRACE(same);
        EXPECT_EQ(IdentityOfPath(same), identity);
    }
    // Same length and same bytes as in.mem, so the identity cannot be derived from the content.
    EXPECT_NE(IdentityOfPath(dir.File("other.mem")), identity);
    // A missing file has no identity, which differs from having one that matches nothing.
    EXPECT_EQ(IdentityOfPath(dir.File("none.mem")), std::nullopt);

    // The identity holds while another program has the file open.
    testing::CLockHolder otherProgram(path);
    EXPECT_EQ(IdentityOfPath(path), identity);
}

TEST(Win32FileTest, ConversionRefusesAnOutputThatIsTheInputUnderAnotherName)
{
    testing::CTempDir dir;
    const std::string input = dir.File("in.mem");
    const Bytes original = testing::MakeMemImage(testing::MakeNumberedPoints(3));
    testing::WriteFileBytes(input, original);
    ASSERT_TRUE(::CreateHardLinkW(Utf8ToWide(dir.File("hard.PNT")).c_str(), Utf8ToWide(input).c_str(), nullptr));
    testing::CRecordingSink sink;
    testing::CFixedClock clock;
    CMemPointFile reader(sink);
    CPointDataFile writer(sink, clock);
    // One name is another hard link, the other differs only in case; a comparison of the path
    // strings would let both through and overwrite the input.
    for (const std::string& output : {dir.File("hard.PNT"), dir.File("IN.MEM")}) {
        SCOPED_TRACE(output);
        // Emptied each round, so the count below covers this conversion alone.
        sink.messages.clear();
        // Loaded again for each name, and the image is set up anew after it, so the second refusal
        // does not depend on what the first left behind.
        ASSERT_EQ(reader.Load(input), 0);
        writer.InitImage();
        EXPECT_EQ(ConvertPoints(reader, writer, 1, VoiceCodeAt(1), output), -1);
        ASSERT_EQ(sink.messages.size(), 1u);
        // The message quotes the output as the caller spelled it, since that is the name the user
        // has to change.
        EXPECT_EQ(sink.messages[0].text, output + "\n    は入力ファイルと同じファイルです。上書きできません");
    }
    // Read through the original name; damage done through the hard link would be visible here too,
    // as both lead to the same content.
    EXPECT_EQ(testing::ReadFileBytes(input), original);
}

} // namespace
} // namespace tavrik

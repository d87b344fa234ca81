/*
 * Exercises opening, locking, reading and error reporting of files against a real temporary
 * folder. Tables of OpenFailure drive the failure tests: a prepare function fills the folder and
 * returns the path, then the reader or the safe writer must report the listed cause. The lock
 * tests bring in a second process, because what matters is who else can use the file while it is
 * open. The remaining tests cover reads past the end, files changing under the reader, files that
 * are not regular, and the mapping from errno to cause and message.
 */
#include "platform/file.h"
#include "platform/posix/file_errno.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/platform/other_process.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using posix::CauseFromOpenErrno;
using testing::CLockHolder;
using testing::CTempDir;
using testing::OtherProcessCanLock;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Five bytes, with a zero and 0xFF among them, so that stopping at a zero byte or converting text
// would change the result.
const std::vector<std::uint8_t> kOldBytes = {'o', 'l', 'd', 0, 0xFF};

// A way a path can fail to open: what the folder holds, and which path to open.
struct OpenFailure {
    const char* what;
    // Runs after the folder is created and before the open; it returns the path to open, which
    // need not exist.
    std::function<std::string(const CTempDir&)> prepare;
    FileCause cause;
};

// 304 bytes with the extension, above the 255 that common Linux file systems allow for one name.
std::string TooLongName(const CTempDir& dir) { return dir.File(std::string(300, 'n') + ".mem"); }

std::string UnderRegularFile(const CTempDir& dir)
{
    WriteFileBytes(dir.File("plain"), kOldBytes);
    return dir.File("plain/x.mem"); // ENOTDIR
}

// The mode is set after the bytes are written, since it would otherwise stand in the way of
// writing them.
std::string ReadOnlyFile(const CTempDir& dir)
{
    WriteFileBytes(dir.File("ro.PNT"), kOldBytes);
    ::chmod(dir.File("ro.PNT").c_str(), 0444);
    return dir.File("ro.PNT");
}

std::string Directory(const CTempDir& dir)
{
    ::mkdir(dir.File("sub").c_str(), 0755);
    return dir.File("sub");
}

TEST(FileOpenTest, ReadingFailsWithTheCauseOfTheFailure)
{
    const std::vector<OpenFailure> failures = {
        {"missing file", [](const CTempDir& dir) { return dir.File("none.mem"); }, FileCause::fileNotFound},
        {"missing folder", [](const CTempDir& dir) { return dir.File("nowhere/a.mem"); }, FileCause::badPath},
        {"regular file as folder", UnderRegularFile, FileCause::badPath},
        {"name too long", TooLongName, FileCause::badPath},
    };
    // A new folder for each case keeps what one prepare function makes out of the next case.
    for (const OpenFailure& failure : failures) {
        SCOPED_TRACE(failure.what);
        CTempDir dir;
        CFile file;
        EXPECT_EQ(file.OpenForReading(failure.prepare(dir)), failure.cause);
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST(FileOpenTest, WritingFailsWithTheCauseAndLeavesTheFolderAsItWas)
{
    const std::vector<OpenFailure> failures = {
        {"missing folder", [](const CTempDir& dir) { return dir.File("nowhere/a.PNT"); }, FileCause::badPath},
        {"regular file as folder", UnderRegularFile, FileCause::badPath},
        {"name too long", TooLongName, FileCause::badPath},
        {"read-only file", ReadOnlyFile, FileCause::accessDenied},
        {"directory", Directory, FileCause::accessDenied},
        {"no file name", [](const CTempDir& dir) { return dir.Path() + "/"; }, FileCause::badPath},
        {"empty path", [](const CTempDir&) { return std::string(); }, FileCause::badPath},
    };
    for (const OpenFailure& failure : failures) {
        SCOPED_TRACE(failure.what);
        CTempDir dir;
        const std::string path = failure.prepare(dir);
        // Listed after prepare has run, so the files it made are expected and only something left
        // behind by the failed open would differ.
        const std::vector<std::string> before = dir.List();
        CSafeFileWriter writer;
        EXPECT_EQ(writer.Open(path), failure.cause);
        EXPECT_EQ(dir.List(), before);
        // A writer whose open failed has no file to write to, and a write must throw rather than
        // lose the bytes silently.
        EXPECT_THROW(writer.Write("x", 1), CFileException);
    }
    // The listing compares names only, so one case is run again to see that the refused file also
    // keeps its contents.
    CTempDir dir;
    CSafeFileWriter writer;
    ASSERT_EQ(writer.Open(ReadOnlyFile(dir)), FileCause::accessDenied);
    EXPECT_EQ(ReadFileBytes(dir.File("ro.PNT")), kOldBytes);
}

TEST(FileOpenTest, FileHeldByAnotherProcessIsASharingViolation)
{
    CTempDir dir;
    const std::string path = dir.File("held.mem");
    WriteFileBytes(path, kOldBytes);
    {
        // The lock lasts as long as this object. The inner block ends it before the last open,
        // which shows that the refusal came from the lock and not from the file.
        CLockHolder other(path);
        CFile file;
        EXPECT_EQ(file.OpenForReading(path), FileCause::sharingViolation);
        EXPECT_FALSE(file.IsOpen());
        CSafeFileWriter writer;
        EXPECT_EQ(writer.Open(path), FileCause::sharingViolation);
        // The refused writer must not leave a temporary file beside the target.
        EXPECT_EQ(dir.List(), std::vector<std::string>{"held.mem"});
    }
    CFile file;
    EXPECT_EQ(file.OpenForReading(path), FileCause::none);
}

TEST(FileOpenTest, ReadersShareTheFileAndKeepWritersOutUntilClosed)
{
    CTempDir dir;
    const std::string path = dir.File("a.mem");
    WriteFileBytes(path, kOldBytes);
    CFile file;
    ASSERT_EQ(file.OpenForReading(path), FileCause::none);
    // An open reader keeps out an exclusive lock but not a second reader, as a shared lock does.
    // The probe runs in another process.
    EXPECT_FALSE(OtherProcessCanLock(path));
    CFile second;
    EXPECT_EQ(second.OpenForReading(path), FileCause::none);
    CSafeFileWriter writer;
    EXPECT_EQ(writer.Open(path), FileCause::sharingViolation);
    // Both readers must close first: one shared lock left over would still refuse the writer.
    file.Close();
    second.Close();
    EXPECT_TRUE(OtherProcessCanLock(path));
    // The same writer object is used again, so a failed open must leave it fit for another try.
    EXPECT_EQ(writer.Open(path), FileCause::none);
}

TEST(FileOpenTest, ReadsTheWholeFileAndAShortReadIsEndOfFile)
{
    CTempDir dir;
    const std::string path = dir.File("a.mem");
    WriteFileBytes(path, kOldBytes);
    CFile file;
    ASSERT_EQ(file.OpenForReading(path), FileCause::none);
    EXPECT_TRUE(file.IsRegular());
    EXPECT_EQ(file.GetLength(), kOldBytes.size());
    std::vector<std::uint8_t> bytes(kOldBytes.size());
    // Three bytes and then two make up the five of the file; the second read goes on where the
    // first stopped.
    file.Read(bytes.data(), 3);
    file.Read(bytes.data() + 3, 2);
    EXPECT_EQ(bytes, kOldBytes);
    // Caught by hand instead of with EXPECT_THROW, because the cause and the path inside the
    // exception are checked too.
    try {
        file.Read(bytes.data(), 1);
        ADD_FAILURE() << "read past the end did not throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.cause, FileCause::endOfFile);
        EXPECT_EQ(e.path, path);
    }
}

TEST(FileOpenTest, SteadyReadTakesOneWholeImageAndGivesUpOnAFileThatKeepsChanging)
{
    CTempDir dir;
    const std::string path = dir.File("a.mem");
    // The images differ in every byte, so any mixture of them is equal to neither. The even length
    // splits into two halves of 5402 bytes.
    const std::vector<std::uint8_t> first(10804, 0x11), second(10804, 0x22);
    WriteFileBytes(path, first);
    std::vector<std::uint8_t> bytes(first.size());
    {
        // Rewritten without a pause, half at a time: never steady.
        std::atomic<bool> stop{false};
        // Writes in place through its own descriptor and takes no lock; flock is advisory, so the
        // reader's lock does not hold it back. The file starts as first, so round 0 writes second
        // and already changes it.
        std::thread rewriter([&] {
            const int fd = ::open(path.c_str(), O_WRONLY);
            for (unsigned k = 0; !stop.load(); ++k) {
                const std::vector<std::uint8_t>& image = k % 2 == 0 ? second : first;
                (void)!::pwrite(fd, image.data(), image.size() / 2, 0);
                (void)!::pwrite(fd, image.data() + image.size() / 2, image.size() / 2, static_cast<off_t>(image.size() / 2));
            }
            ::close(fd);
        });
        CFile file;
        ASSERT_EQ(file.OpenForReading(path), FileCause::none);
        const bool steady = file.ReadSteady(bytes.data(), bytes.size());
        // The thread must be joined before its object is destroyed, or the program terminates. It
        // must also be gone before the file is rewritten below, where the content has to stay
        // still.
        stop = true;
        rewriter.join();
        EXPECT_FALSE(steady);
    }
    WriteFileBytes(path, second);
    CFile file;
    ASSERT_EQ(file.OpenForReading(path), FileCause::none);
    ASSERT_TRUE(file.ReadSteady(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, second);
    // A file shorter than asked for, while steady, ends early.
    std::vector<std::uint8_t> more(second.size() + 1);
    // Asks for 10805 bytes of a file holding 10804. A short file throws, while a file that keeps
    // changing returns false, so callers have to handle both outcomes.
    EXPECT_THROW(file.ReadSteady(more.data(), more.size()), CFileException);
}

TEST(FileOpenTest, FifoDirectoryAndDeviceOpenAtOnceButAreNotRegular)
{
    CTempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo.mem").c_str(), 0600), 0);
    ::mkdir(dir.File("folder.mem").c_str(), 0755);
    // A blocking open of the FIFO would wait for a writer forever: let the alarm end it.
    ::alarm(10);
    // Opening these succeeds, so a caller that needs a regular file has to ask IsRegular itself.
    // Reading throws even for /dev/zero, which could supply bytes without end.
    for (const std::string& path : {dir.File("fifo.mem"), dir.File("folder.mem"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        CFile file;
        ASSERT_EQ(file.OpenForReading(path), FileCause::none);
        EXPECT_TRUE(file.IsOpen());
        EXPECT_FALSE(file.IsRegular());
        EXPECT_EQ(file.GetLength(), 0u);
        char byte;
        EXPECT_THROW(file.Read(&byte, 1), CFileException);
    }
    ::alarm(0);
}

TEST(FileOpenTest, OpenErrnoMapsToTheFileCause)
{
    CTempDir dir;
    // These errors map to the same cause whatever the path is; ENOENT is checked apart because its
    // cause depends on the path.
    const struct {
        int error;
        FileCause cause;
    } cases[] = {{EACCES, FileCause::accessDenied},     {EPERM, FileCause::accessDenied},
                 {EROFS, FileCause::accessDenied},      {EMFILE, FileCause::tooManyOpenFiles},
                 {ENFILE, FileCause::tooManyOpenFiles}, {ENOSPC, FileCause::diskFull},
                 {ENAMETOOLONG, FileCause::badPath},    {ENOTDIR, FileCause::badPath},
                 {ELOOP, FileCause::generic},           {EIO, FileCause::generic}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(CauseFromOpenErrno(c.error, dir.File("a.mem")), c.cause);
    }
    // ENOENT alone does not tell whether the file or its folder is missing. The folder exists
    // here, so the file is at fault; on the next line the folder "none" is missing, which makes it
    // a bad path.
    EXPECT_EQ(CauseFromOpenErrno(ENOENT, dir.File("a.mem")), FileCause::fileNotFound);
    EXPECT_EQ(CauseFromOpenErrno(ENOENT, dir.File("none/a.mem")), FileCause::badPath);
}

TEST(FileOpenTest, ExceptionDescribesFileAndCauseInJapanese)
{
    EXPECT_EQ(CFileException(FileCause::diskFull, "/tmp/a.PNT", ENOSPC).Describe(),
              "ファイル /tmp/a.PNT の読み書きに失敗しました（ディスクの空きが足りません）");
    EXPECT_EQ(CFileException(FileCause::endOfFile, "a.mem", 0).Describe(),
              "ファイル a.mem の読み書きに失敗しました（ファイルが途中で終わっています）");
    // The error number appears only for the generic cause; the disk-full message above leaves out
    // the ENOSPC it was given.
    EXPECT_EQ(CFileException(FileCause::generic, "a.mem", EBADF).Describe(),
              "ファイル a.mem の読み書きに失敗しました（予期しないエラー、エラー番号 " + std::to_string(EBADF) + "）");
}

} // namespace
} // namespace tavrik

/*
 * Drives CFile and CSafeFileWriter against real files in temporary folders, and checks which
 * FileCause each failed open gives. Failure tables plant one obstacle in a fresh folder, open the
 * path, then look at what is left on disk. Locking is checked from another process, while the
 * steady-read tests race ReadSteady against a thread that rewrites, appends to or opens the same
 * file. Those tests first stop or join the thread, and only then read the counters and durations
 * it shares with them. The last tests need no open file: they check the errno mapping and the
 * Japanese messages.
 */
#include "platform/file.h"
#include "platform/posix/file_errno.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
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

// Five bytes including a NUL and 0xFF, so handling the content as C text or as 7-bit characters
// would show up in the comparisons.
const std::vector<std::uint8_t> kOldBytes = {'o', 'l', 'd', 0, 0xFF};

// A way a path can fail to open: what the folder holds, and which path to open.
struct OpenFailure {
    const char* what;
    // Called once the temporary folder exists: it creates whatever the case needs there and
    // returns the path to open, which need not lie in that folder or exist at all.
    std::function<std::string(const CTempDir&)> prepare;
    FileCause cause;
};

// The name is 300 + 4 = 304 bytes long, over the 255 that Linux file systems commonly allow for
// one name, so the open fails with ENAMETOOLONG although the folder itself is fine.
std::string TooLongName(const CTempDir& dir) { return dir.File(std::string(300, 'n') + ".mem"); }

std::string UnderRegularFile(const CTempDir& dir)
{
    WriteFileBytes(dir.File("plain"), kOldBytes);
    return dir.File("plain/x.mem"); // ENOTDIR
}

// The content goes in before the mode changes to 0444, because afterwards an ordinary user could
// no longer write it.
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
    // The first two cases both fail with ENOENT. They differ only in whether the parent folder
    // exists, and the caller must get a different cause for each.
    const std::vector<OpenFailure> failures = {
        {"missing file", [](const CTempDir& dir) { return dir.File("none.mem"); }, FileCause::fileNotFound},
        {"missing folder", [](const CTempDir& dir) { return dir.File("nowhere/a.mem"); }, FileCause::badPath},
        {"regular file as folder", UnderRegularFile, FileCause::badPath},
        {"name too long", TooLongName, FileCause::badPath},
    };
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
        // Listed after prepare has run, so planted files count as already there. An equal list
        // afterwards shows that the failed Open neither created the target nor left a temporary
        // file beside it.
        const std::vector<std::string> before = dir.List();
        CSafeFileWriter writer;
        EXPECT_EQ(writer.Open(path), failure.cause);
        EXPECT_EQ(dir.List(), before);
        // A writer whose Open failed must refuse data by throwing; silently dropping the bytes
        // would let a caller believe they were saved.
        EXPECT_THROW(writer.Write("x", 1), CFileException);
    }
    // The folder listing compares names only and would miss a file that was emptied, so the
    // read-only case is repeated here with its bytes compared.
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
        // The lock lasts as long as this object. The closing brace releases it, and the open after
        // the block shows that the refusal ends with the lock.
        CLockHolder other(path);
        CFile file;
        EXPECT_EQ(file.OpenForReading(path), FileCause::sharingViolation);
        EXPECT_FALSE(file.IsOpen());
        CSafeFileWriter writer;
        EXPECT_EQ(writer.Open(path), FileCause::sharingViolation);
        // The refused writer must also leave no temporary file next to the held one.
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
    // The probe asks for an exclusive lock, which even one shared lock refuses; the second reader
    // below still gets in because shared locks coexist.
    EXPECT_FALSE(OtherProcessCanLock(path));
    CFile second;
    EXPECT_EQ(second.OpenForReading(path), FileCause::none);
    CSafeFileWriter writer;
    EXPECT_EQ(writer.Open(path), FileCause::sharingViolation);
    // Both readers have to close before the file is free, since each CFile keeps others out on its
    // own.
    file.Close();
    second.Close();
    EXPECT_TRUE(OtherProcessCanLock(path));
    // The writer object refused above is used again: a failed Open must leave it able to try once
    // more.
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
    // Two reads of 3 and 2 bytes make up the 5 in the file, so the second must continue where the
    // first stopped.
    file.Read(bytes.data(), 3);
    file.Read(bytes.data() + 3, 2);
    EXPECT_EQ(bytes, kOldBytes);
    // Caught by hand instead of with EXPECT_THROW because the cause and path carried by the
    // exception are checked too.
    try {
        file.Read(bytes.data(), 1);
        ADD_FAILURE() << "read past the end did not throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.cause, FileCause::endOfFile);
        EXPECT_EQ(e.path, path);
    }
}

using Steady = CFile::SteadyRead::Outcome;

TEST(FileOpenTest, SteadyReadTakesOneWholeImageAndGivesUpOnAFileThatKeepsChanging)
{
    CTempDir dir;
    const std::string path = dir.File("a.mem");
    // Both images have the same length, so a reader that compared only file sizes would not notice
    // the rewriting.
    const std::vector<std::uint8_t> first(10804, 0x11), second(10804, 0x22);
    WriteFileBytes(path, first);
    std::string bytes;
    {
        // Rewritten without a pause, half at a time: never steady.
        std::atomic<bool> stop{false}, started{false};
        std::thread rewriter([&] {
            const int fd = ::open(path.c_str(), O_WRONLY);
            // The file starts as the first image, so pass 0 writes the second and each later pass
            // swaps back. Every pass therefore changes the bytes, and between its two halves the
            // file is a mixture.
            for (unsigned k = 0; !stop.load(); ++k) {
                const std::vector<std::uint8_t>& image = k % 2 == 0 ? second : first;
                (void)!::pwrite(fd, image.data(), image.size() / 2, 0);
                (void)!::pwrite(fd, image.data() + image.size() / 2, image.size() / 2, static_cast<off_t>(image.size() / 2));
                // Set after one full pass; the test waits for it so that the read begins while
                // rewriting is under way.
                started = true;
            }
            ::close(fd);
        });
        while (!started.load()) std::this_thread::yield();
        CFile file;
        ASSERT_EQ(file.OpenForReading(path), FileCause::none);
        const CFile::SteadyRead read = file.ReadSteady(bytes, 0, 1 << 20);
        stop = true;
        rewriter.join();
        EXPECT_EQ(read.outcome, Steady::keptChanging);
        EXPECT_TRUE(bytes.empty());
    }
    // The rewriter may have stopped on either image, so the content is set afresh before the range
    // checks.
    WriteFileBytes(path, second);
    CFile file;
    ASSERT_EQ(file.OpenForReading(path), FileCause::none);
    // Both limits are inclusive. The file has 10804 bytes, so 10804..10804 is read, while a least
    // of 10805 or a most of 10803 refuses it.
    const struct {
        std::uint64_t least, most;
        Steady outcome;
    } ranges[] = {
        {10804, 10804, Steady::read}, {0, 64 << 20, Steady::read},
        {10805, 20000, Steady::lengthRefused}, {0, 10803, Steady::lengthRefused},
    };
    for (const auto& range : ranges) {
        SCOPED_TRACE(std::to_string(range.least) + ".." + std::to_string(range.most));
        // Old content in the buffer shows that a refusal empties it and a successful read replaces
        // it rather than appending.
        bytes = "earlier";
        // One open file serves all four ranges, so each call has to start from the beginning of
        // the file. The length is reported even when it is refused.
        const CFile::SteadyRead read = file.ReadSteady(bytes, range.least, range.most);
        EXPECT_EQ(read.outcome, range.outcome);
        EXPECT_EQ(read.length, second.size());
        EXPECT_TRUE(bytes == (range.outcome == Steady::read ? std::string(second.begin(), second.end()) : ""));
    }
}

// A file that grows while it is read, by a program that keeps it open and appends a line at a
// time with short pauses, as a logger or an export in progress does: never taken cut short.
TEST(FileOpenTest, SteadyReadOfAFileAppendedToMeanwhileIsRefusedOrWhole)
{
    CTempDir dir;
    const std::string path = dir.File("points.csv");
    std::string whole = "name,lat,lon\n";
    for (int row = 0; row < 40; ++row) whole += "P" + std::to_string(row) + ",35.0,139.0\n";
    int taken = 0, refused = 0, stalled = 0;
    for (int round = 0; round < 20; ++round) {
        // The first 13 bytes are the header line with its line break, so each round starts from a
        // well-formed but incomplete file.
        WriteFileBytes(path, std::vector<std::uint8_t>(whole.begin(), whole.begin() + 13));
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        // A pause of the appender as long as the settling time (a busy machine's) leaves a
        // file that looks finished to any reader: such a round proves nothing either way. The
        // first pause runs from the file's writing, as a thread slow to start is one too.
        const auto written = std::chrono::steady_clock::now();
        // Written by the appender without a lock and read here only after join, which makes its
        // last value visible.
        std::chrono::steady_clock::duration longestPause{};
        std::thread appender([&] {
            auto last = written;
            for (std::size_t at = 13; at < whole.size();) {
                // The end lies just past the next line break, so each write is one whole row. The
                // text ends in a line break, so find succeeds on every pass and the loop stops
                // exactly at the end.
                const std::size_t end = whole.find('\n', at) + 1;
                (void)!::write(fd, whole.data() + at, end - at);
                at = end;
                const auto now = std::chrono::steady_clock::now();
                longestPause = std::max(longestPause, now - last);
                last = now;
                // Pauses run from 500 to 500 + 250 * 7 = 2250 microseconds over eight rounds, far
                // below the 20 ms at which a round is discarded.
                std::this_thread::sleep_for(std::chrono::microseconds(500 + 250 * (round % 8)));
            }
        });
        CFile file;
        ASSERT_EQ(file.OpenForReading(path), FileCause::none);
        std::string bytes;
        const CFile::SteadyRead read = file.ReadSteady(bytes, 0, 1 << 20);
        appender.join();
        ::close(fd);
        if (longestPause >= std::chrono::milliseconds(20)) {
            ++stalled;
            continue;
        }
        // Refusing is a correct answer while rows are still arriving; only a partial text reported
        // as read fails the test.
        if (read.outcome == Steady::keptChanging) {
            ++refused;
            continue;
        }
        ASSERT_EQ(read.outcome, Steady::read);
        ASSERT_EQ(bytes, whole) << "round " << round << ": taken while it was still being written";
        ++taken;
    }
    // Guards against passing on nothing, as would happen if the appender stalled in all 20 rounds.
    EXPECT_GT(taken + refused, 0);
    std::printf("[ figures  ] appended while read: %d taken whole, %d refused as changing, none cut short, "
                "%d not counted (the appender itself stalled)\n",
                taken, refused, stalled);
}

// Whether a read lease can be had on a file of the test's here, as the reader takes one.
bool LeasesWork(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    // SIGURG is ignored by default, so a lease break during this probe cannot end the process.
    // Each step runs only if the one before succeeded, and closing the descriptor gives the lease
    // back.
    const bool leased = fd >= 0 && ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    if (fd >= 0) ::close(fd);
    return leased;
}

// The time covers opening and the steady read. EXPECT is used since an ASSERT cannot return from a
// function with a result.
double MillisecondsToRead(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    CFile file;
    std::string bytes;
    EXPECT_EQ(file.OpenForReading(path), FileCause::none);
    EXPECT_EQ(file.ReadSteady(bytes, 0, 1 << 20).outcome, Steady::read);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A file written a moment ago by a program that has closed it is read at once; one that a
// program still holds open for writing only once it has stayed unchanged a while, since that
// program may be between two pieces of it.
TEST(FileOpenTest, SteadyReadTakesAFileJustWrittenAtOnceUnlessAProgramStillHasItOpenForWriting)
{
    CTempDir dir;
    const std::string path = dir.File("fresh.mem");
    const std::vector<std::uint8_t> image(10804, 0x5A);
    WriteFileBytes(path, image);
    if (!LeasesWork(path)) GTEST_SKIP() << "the file system here grants no read lease";
    // The fastest of five rounds is kept because other load on the machine can only add time; 1e9
    // is just a start above any real measurement.
    double closedFastest = 1e9, openFastest = 1e9;
    for (int round = 0; round < 5; ++round) {
        WriteFileBytes(path, image);
        closedFastest = std::min(closedFastest, MillisecondsToRead(path));
        WriteFileBytes(path, image);
        // This descriptor writes nothing. Being open for writing is enough to make the kernel
        // refuse a read lease, which is the difference being timed.
        const int writer = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(writer, 0);
        openFastest = std::min(openFastest, MillisecondsToRead(path));
        ::close(writer);
    }
    EXPECT_LT(closedFastest, 10.0);
    EXPECT_GE(openFastest, 20.0);
    std::printf("[ figures  ] a file just written, fastest of 5: closed %.2f ms, held open for writing %.2f ms\n",
                closedFastest, openFastest);
}

// A program that opens the file for writing while it is read under a lease waits until the read
// is done, and the kernel's notice of that to the reader (a signal, which by default would end
// it) changes nothing: every read is whole and the reader lives on.
TEST(FileOpenTest, AWriterOpeningTheFileWhileItIsReadWaitsForTheReadAndTheReaderLivesOn)
{
    CTempDir dir;
    const std::string path = dir.File("large.kml");
    // 32 MiB make each read last long enough for an open to fall inside it, and stay under the 64
    // MiB limit given to ReadSteady.
    const std::vector<std::uint8_t> image(32 * 1024 * 1024, 'a');
    WriteFileBytes(path, image);
    if (!LeasesWork(path)) GTEST_SKIP() << "the file system here grants no read lease";
    std::atomic<bool> stop{false};
    std::chrono::steady_clock::duration longestOpen{};
    std::thread opener([&] {
        while (!stop.load()) {
            const auto start = std::chrono::steady_clock::now();
            // Opening for writing conflicts with a read lease, so the kernel holds this call until
            // the reader gives the lease up. Nothing is written, so the content stays the same
            // throughout.
            const int fd = ::open(path.c_str(), O_WRONLY);
            longestOpen = std::max(longestOpen, std::chrono::steady_clock::now() - start);
            if (fd >= 0) ::close(fd);
            // The gap leaves moments with no writer open, in which the reader can obtain a lease
            // at all.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    int whole = 0;
    for (int round = 0; round < 40; ++round) {
        CFile file;
        ASSERT_EQ(file.OpenForReading(path), FileCause::none);
        std::string bytes;
        const CFile::SteadyRead read = file.ReadSteady(bytes, 0, 64 << 20);
        if (read.outcome == Steady::read) {
            ++whole;
            // Compared inside EXPECT_TRUE so that a failure does not print 32 MiB of text.
            EXPECT_TRUE(bytes.size() == image.size() && bytes.find_first_not_of('a') == std::string::npos);
        }
    }
    stop = true;
    opener.join();
    EXPECT_GT(whole, 0);
    const double waited = std::chrono::duration<double, std::milli>(longestOpen).count();
    EXPECT_GE(waited, 0.5) << "no open for writing ever waited for a read"; // an open alone takes microseconds
    std::printf("[ figures  ] a writer's open during the reads: %d of 40 reads whole, the longest open %.1f ms\n", whole,
                waited);
}

TEST(FileOpenTest, FifoDirectoryAndDeviceOpenAtOnceButAreNotRegular)
{
    CTempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo.mem").c_str(), 0600), 0);
    ::mkdir(dir.File("folder.mem").c_str(), 0755);
    // A blocking open of the FIFO would wait for a writer forever: let the alarm end it.
    ::alarm(10);
    for (const std::string& path : {dir.File("fifo.mem"), dir.File("folder.mem"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        CFile file;
        // Opening succeeds even for these, so a caller has to ask IsRegular before relying on the
        // length or reading.
        ASSERT_EQ(file.OpenForReading(path), FileCause::none);
        EXPECT_TRUE(file.IsOpen());
        EXPECT_FALSE(file.IsRegular());
        EXPECT_EQ(file.GetLength(), 0u);
        char byte;
        // A bare read of /dev/zero would deliver a byte, so the exception shows that Read itself
        // turns such files away.
        EXPECT_THROW(file.Read(&byte, 1), CFileException);
    }
    ::alarm(0);
}

TEST(FileOpenTest, OpenErrnoMapsToTheFileCause)
{
    CTempDir dir;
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
    // ENOENT alone does not say what is missing, so the mapping looks at the path: here the folder
    // exists and only the file is absent, while in the next check the folder is absent too.
    EXPECT_EQ(CauseFromOpenErrno(ENOENT, dir.File("a.mem")), FileCause::fileNotFound);
    EXPECT_EQ(CauseFromOpenErrno(ENOENT, dir.File("none/a.mem")), FileCause::badPath);
}

TEST(FileOpenTest, ExceptionDescribesFileAndCauseInJapanese)
{
    // The error number is passed in but does not appear in the text when the cause has its own
    // wording; only the generic cause below shows it.
    EXPECT_EQ(CFileException(FileCause::diskFull, "/tmp/a.PNT", ENOSPC).Describe(),
              "ファイル /tmp/a.PNT の読み書きに失敗しました（ディスクの空きが足りません）");
    EXPECT_EQ(CFileException(FileCause::endOfFile, "a.mem", 0).Describe(),
              "ファイル a.mem の読み書きに失敗しました（ファイルが途中で終わっています）");
    EXPECT_EQ(CFileException(FileCause::generic, "a.mem", EBADF).Describe(),
              "ファイル a.mem の読み書きに失敗しました（予期しないエラー、エラー番号 " + std::to_string(EBADF) + "）");
}

} // namespace
} // namespace tavrik

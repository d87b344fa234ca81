/*
 * Exercises CSafeFileWriter on a real folder: Open() takes the target and its lock, Write()
 * collects the new bytes apart from it, and Commit() puts them in its place. Until the commit the
 * old content must stay readable, and afterwards the folder must list no temporary. The fixture
 * gives each of its tests a fresh folder holding one old file, so an exact listing exposes
 * anything left behind. Cases that need process-wide limits or another user run in a child, whose
 * exit code names the step that failed. The naming of temporaries is checked directly too, because
 * the removal of abandoned ones depends on names that can be computed again.
 */
#include "platform/file.h"
#include "platform/posix/temp_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/platform/other_process.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

using testing::CLockHolder;
using testing::CTempDir;
using testing::OtherProcessCanLock;
using testing::ReadFileBytes;
using testing::RunInChild;
using testing::WriteFileBytes;

// The zero and 0xFF bytes make a comparison or copy that treats the content as text fail.
const std::vector<std::uint8_t> kOldBytes = {'o', 'l', 'd', 0, 0xFF};
const std::vector<std::uint8_t> kNewBytes = {'n', 'e', 'w', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'};

// Follows links and keeps the set-id and sticky bits along with rwx; the mask drops the file type.
// A failed stat is recorded without ending the test, and the zeroed struct then yields 0.
mode_t PermissionsOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

bool IsSymlink(const std::string& path)
{
    // lstat looks at the link itself, where stat would report the file behind it. A path that does
    // not exist counts as no link.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Writes in two calls so that the tests also prove a later Write() continues where the earlier one
// ended: kNewBytes goes out as 4 + 7 bytes. Needs at least 4 bytes, since size() - 4 would wrap
// round below that.
void WriteAll(CSafeFileWriter& writer, const std::vector<std::uint8_t>& bytes)
{
    writer.Write(bytes.data(), 4);
    writer.Write(bytes.data() + 4, bytes.size() - 4);
}

// An existing output file, replaced in the tests.
class SafeFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { WriteFileBytes(target, kOldBytes); }

    // Must stay declared before target, whose initializer calls dir.File().
    CTempDir dir;
    const std::string target = dir.File("out.PNT");
};

TEST_F(SafeFileWriterTest, ReplacesTheContentAndLeavesNoTemporary)
{
    CSafeFileWriter writer;
    ASSERT_EQ(writer.Open(target), FileCause::none);
    WriteAll(writer, kNewBytes);
    writer.Commit();
    EXPECT_EQ(ReadFileBytes(target), kNewBytes);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.PNT"});
}

TEST_F(SafeFileWriterTest, KeepsThePermissionBitsOfTheReplacedFile)
{
    // 0751 has execute bits, which a file created with the customary 0666 cannot have under
    // whatever umask, so the match proves the bits were taken from the old file.
    ASSERT_EQ(::chmod(target.c_str(), 0751), 0);
    CSafeFileWriter writer;
    ASSERT_EQ(writer.Open(target), FileCause::none);
    WriteAll(writer, kNewBytes);
    writer.Commit();
    EXPECT_EQ(PermissionsOf(target), 0751u);
}

TEST_F(SafeFileWriterTest, NewFileGetsThePermissionsTheUmaskAllows)
{
    // The umask belongs to the whole process, so it is put back before the first ASSERT can leave
    // the test. It is in force only during Open(), which therefore has to be where the new file's
    // permissions are settled.
    const mode_t previous = ::umask(027);
    CSafeFileWriter writer;
    const FileCause cause = writer.Open(dir.File("new.PNT"));
    ::umask(previous);
    ASSERT_EQ(cause, FileCause::none);
    WriteAll(writer, kNewBytes);
    writer.Commit();
    EXPECT_EQ(ReadFileBytes(dir.File("new.PNT")), kNewBytes);
    // 0666 & ~027 = 0640.
    EXPECT_EQ(PermissionsOf(dir.File("new.PNT")), 0640u);
}

TEST_F(SafeFileWriterTest, WritesThroughAChainOfRelativeLinksThatStayLinks)
{
    // first -> sub/second -> ../out.PNT: the second link is relative to its own folder.
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("../out.PNT", dir.File("sub/second").c_str()), 0);
    ASSERT_EQ(::symlink("sub/second", dir.File("first").c_str()), 0);
    CSafeFileWriter writer;
    ASSERT_EQ(writer.Open(dir.File("first")), FileCause::none);
    WriteAll(writer, kNewBytes);
    writer.Commit();
    // A rename onto the path as given would have put a regular file where the link was; the writer
    // has to resolve the chain first and replace what lies at its end.
    EXPECT_TRUE(IsSymlink(dir.File("first")));
    EXPECT_TRUE(IsSymlink(dir.File("sub/second")));
    EXPECT_EQ(ReadFileBytes(target), kNewBytes);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"first", "out.PNT", "sub"}));
}

TEST_F(SafeFileWriterTest, DanglingLinkCreatesTheFileItPointsTo)
{
    // The link's target does not exist yet, so the name to create has to come from the link's
    // text, not from opening the file behind it.
    ASSERT_EQ(::symlink("made.PNT", dir.File("link").c_str()), 0);
    CSafeFileWriter writer;
    ASSERT_EQ(writer.Open(dir.File("link")), FileCause::none);
    WriteAll(writer, kNewBytes);
    writer.Commit();
    EXPECT_TRUE(IsSymlink(dir.File("link")));
    EXPECT_EQ(ReadFileBytes(dir.File("made.PNT")), kNewBytes);
}

TEST_F(SafeFileWriterTest, ReplacesAFileWhoseNameIsNearTheLengthLimit)
{
    // 83 * 3 + 4 = 253 bytes, two short of the usual 255-byte limit. A temporary's dot, marker,
    // tag and ending add 25 more, so a name built from the whole target name would be refused.
    std::string name;
    for (int k = 0; k < 83; ++k) name += "\xE3\x81\x82"; // あ, 249 bytes
    name += ".PNT";
    const std::string path = dir.File(name);
    WriteFileBytes(path, kOldBytes);
    CSafeFileWriter writer;
    ASSERT_EQ(writer.Open(path), FileCause::none);
    WriteAll(writer, kNewBytes);
    writer.Commit();
    EXPECT_EQ(ReadFileBytes(path), kNewBytes);
    // The long-named file and the fixture's out.PNT.
    EXPECT_EQ(dir.List().size(), 2u);
}

// ".<the target's name, or its start>.tavrik-<twelve letters or digits>.tmp".
bool IsTemporaryFormOf(const std::string& temp, const std::string& target)
{
    constexpr std::string_view marker = ".tavrik-";
    // Searches from the end, so a target whose own name contains the marker is still split at the
    // last one.
    const std::size_t at = temp.rfind(marker);
    if (!temp.starts_with('.') || at == std::string::npos || !temp.ends_with(".tmp")) return false;
    const std::size_t tag = at + marker.size();
    // Has to come before the all_of below: the exact length makes the range from tag to the ending
    // precisely twelve characters.
    if (temp.size() != tag + 12 + 4) return false;
    const auto letterOrDigit = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    // In ".route.PNT.tavrik-..." the marker is at 10, so the stem is the 9 characters from 1 on,
    // "route.PNT". A shortened stem passes as well, being a prefix of the target.
    return std::all_of(temp.begin() + static_cast<long>(tag), temp.end() - 4, letterOrDigit) &&
           target.starts_with(temp.substr(1, at - 1));
}

TEST(TemporaryNameTest, CarriesTheTargetsNameCutAtACharacterBoundaryWithinTheNameLimit)
{
    std::string longName;
    for (int k = 0; k < 83; ++k) longName += "\xE3\x81\x82"; // あ, 249 bytes
    longName += ".PNT";
    for (const std::string& target : {std::string("route.PNT"), longName}) {
        SCOPED_TRACE(target);
        // The first and the last of the repeatable slots, then the first number past them, where
        // the name is random.
        for (const int slot : {0, kTemporarySlots - 1, kTemporarySlots}) {
            const std::string temp = posix::TemporaryName(target, slot);
            EXPECT_LE(temp.size(), 255u);
            EXPECT_TRUE(IsTemporaryFormOf(temp, target)) << temp;
        }
        // A slot's name is the same at every call, and no two slots share one; past the slots, random.
        EXPECT_EQ(posix::TemporaryName(target, 0), posix::TemporaryName(target, 0));
        EXPECT_NE(posix::TemporaryName(target, 0), posix::TemporaryName(target, 1));
        EXPECT_NE(posix::TemporaryName(target, kTemporarySlots), posix::TemporaryName(target, kTemporarySlots));
        // The stem ends on a whole character: after the leading '.', a multiple of 3 bytes of あ.
        if (target == longName) {
            const std::string temp = posix::TemporaryName(target, 0);
            // The dot found is the marker's, as the cut stem has none. With 25 bytes spent on the
            // fixed parts, 230 remain, which hold 76 whole characters or 228 bytes; the dot would
            // then be at 229, and 229 % 3 = 1.
            EXPECT_EQ(temp.find('.', 1) % 3, 1u) << temp;
        }
    }
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(posix::TemporaryName("route.PNT", 0).rfind(".route.PNT.tavrik-", 0), 0u);
}

TEST_F(SafeFileWriterTest, WriterDestroyedBeforeCommitLeavesTheOldFileAndNoTemporary)
{
    {
        // The inner block ends the writer's life without a commit; the checks after it see what
        // the destructor left.
        CSafeFileWriter writer;
        ASSERT_EQ(writer.Open(target), FileCause::none);
        WriteAll(writer, kNewBytes);
        // The new bytes wait in an unnamed file: nothing in the folder shows or holds them.
        EXPECT_EQ(dir.List(), std::vector<std::string>{"out.PNT"});
        EXPECT_EQ(ReadFileBytes(target), kOldBytes);
    }
    EXPECT_EQ(ReadFileBytes(target), kOldBytes);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.PNT"});
}

TEST_F(SafeFileWriterTest, FailedWriteIsDiskFullAndLeavesTheOldFileAndNoTemporary)
{
    // The child may write 4 KiB per file; beyond that write() reports EFBIG.
    const int result = RunInChild([this] {
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        // By default SIGXFSZ ends the process; only when it is ignored does write() come back with
        // EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        CSafeFileWriter writer;
        if (writer.Open(target) != FileCause::none) return 11;
        const std::vector<std::uint8_t> big(64 * 1024, 0x5A);
        try {
            writer.Write(big.data(), big.size());
        } catch (const CFileException& e) {
            // The exception has to name the target the user asked for, not the temporary, and keep
            // the system's own error beside the general cause.
            if (e.cause != FileCause::diskFull || e.osError != EFBIG || e.path != target) return 12;
            // The writer is still alive here, so its destructor cannot be what cleaned up.
            if (dir.List() != std::vector<std::string>{"out.PNT"}) return 13; // removed before the throw
            return 0;
        }
        return 14;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(target), kOldBytes);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.PNT"});
}

TEST_F(SafeFileWriterTest, FolderThatTakesNoNewFileGetsTheTargetRewrittenInPlace)
{
    // The target itself is writable; only the temporary cannot be made beside it. Root may
    // create files anywhere, so the attempt is made as an unprivileged user.
    const std::string folder = dir.File("locked");
    // The file is made while the folder still accepts new entries; 0555 comes after it.
    const std::string lockedTarget = folder + "/out.PNT";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteFileBytes(lockedTarget, kOldBytes);
    ASSERT_EQ(::chmod(lockedTarget.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // The unprivileged user must be able to pass through the outer folder to reach the locked one.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const int result = RunInChild([&lockedTarget] {
        constexpr uid_t kNobody = 65534;
        // The group goes first: once the user is no longer root, changing the group would be
        // refused.
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 10;
        CSafeFileWriter writer;
        if (writer.Open(lockedTarget) != FileCause::none) return 11;
        if (!writer.Notes().writtenInPlace) return 12;
        writer.Write(kNewBytes.data(), kNewBytes.size());
        // Nothing reaches the target before the commit.
        if (ReadFileBytes(lockedTarget) != kOldBytes) return 13;
        writer.Commit();
        return writer.Notes().writtenInPlace ? 0 : 14;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(lockedTarget), kNewBytes);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"out.PNT"});
}

TEST_F(SafeFileWriterTest, HoldsTheTargetLockedUntilDone)
{
    {
        CSafeFileWriter writer;
        ASSERT_EQ(writer.Open(target), FileCause::none);
        EXPECT_FALSE(OtherProcessCanLock(target));
        CSafeFileWriter second;
        // The second writer is in the same process, so the lock must belong to the open file and
        // not to the process, which would let its own second attempt through.
        EXPECT_EQ(second.Open(target), FileCause::sharingViolation);
    }
    EXPECT_TRUE(OtherProcessCanLock(target));
}

TEST_F(SafeFileWriterTest, OpenAgainStartsAFreshReplacement)
{
    CSafeFileWriter writer;
    ASSERT_EQ(writer.Open(dir.File("other.PNT")), FileCause::none);
    writer.Write(kOldBytes.data(), kOldBytes.size());
    // Opening again drops the uncommitted replacement of other.PNT, and that file must not appear
    // in the listing below.
    ASSERT_EQ(writer.Open(target), FileCause::none);
    WriteAll(writer, kNewBytes);
    writer.Commit();
    EXPECT_EQ(ReadFileBytes(target), kNewBytes);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.PNT"});
    // A commit ends the replacement, so another one without a new Open() has nothing to act on and
    // throws.
    EXPECT_THROW(writer.Commit(), CFileException);
}

TEST_F(SafeFileWriterTest, RemovesTemporariesKilledWritersLeftButNotOneALiveWriterHolds)
{
    const std::string slot0 = posix::TemporaryName("out.PNT", 0);
    const std::string slot1 = posix::TemporaryName("out.PNT", 1);
    const std::string slot2 = posix::TemporaryName("out.PNT", 2);
    const std::string other = posix::TemporaryName("other.PNT", 0);
    for (const std::string& name : {slot0, slot1, slot2, std::string(".out.PNT.bak.tmp"), other})
        WriteFileBytes(dir.File(name), kOldBytes);
    {
        // Declared before the writer and so destroyed after it: slot1 stays locked through the
        // sweep and the commit.
        const CLockHolder live(dir.File(slot1));
        CSafeFileWriter writer;
        ASSERT_EQ(writer.Open(target), FileCause::none);
        WriteAll(writer, kNewBytes);
        writer.Commit();
    }
    // Gone: the two of this target's slots that nobody held. Kept: the held one, a name of
    // someone's, and another target's.
    std::vector<std::string> kept = {slot1, ".out.PNT.bak.tmp", other, "out.PNT"};
    // dir.List() is compared as a sorted list, so the expected names need the same order.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(dir.List(), kept);
    EXPECT_EQ(ReadFileBytes(target), kNewBytes);
}

TEST_F(SafeFileWriterTest, TargetIdentityIsTheLockedFileNamedAndNoneForANewOne)
{
    ASSERT_EQ(::symlink("out.PNT", dir.File("link.PNT").c_str()), 0);
    for (const std::string& path : {target, dir.File("link.PNT")}) {
        SCOPED_TRACE(path);
        CSafeFileWriter writer;
        ASSERT_EQ(writer.Open(path), FileCause::none);
        // Named through the link, the writer must still report the file behind it, as that is the
        // one replaced.
        EXPECT_EQ(writer.TargetIdentity(), IdentityOfPath(target));
    }
    CSafeFileWriter writer;
    ASSERT_EQ(writer.Open(dir.File("new.PNT")), FileCause::none);
    EXPECT_EQ(writer.TargetIdentity(), std::nullopt);
}

TEST_F(SafeFileWriterTest, PipeIsWrittenDirectlyOnlyWhenAccepted)
{
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        // Without a reader a pipe opens for nobody; a regular file only is never a pipe.
        CSafeFileWriter writer;
        // Open() has to return at once here; waiting for a reader would hang the test, because the
        // reader is opened further down by the same thread.
        EXPECT_EQ(writer.Open(fifo, CSafeFileWriter::Target::regularFileOrPipe), FileCause::accessDenied);
    }
    // O_NONBLOCK lets the reading end open while there is no writer yet.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    CSafeFileWriter refusing;
    // A reader exists by now, so this refusal can only come from the kind of file.
    EXPECT_EQ(refusing.Open(fifo), FileCause::accessDenied);
    CSafeFileWriter writer;
    ASSERT_EQ(writer.Open(fifo, CSafeFileWriter::Target::regularFileOrPipe), FileCause::none);
    EXPECT_EQ(writer.TargetIdentity(), std::nullopt);
    WriteAll(writer, kNewBytes);
    writer.Commit();
    // Larger than the 11 bytes expected, so surplus output would show up too.
    std::vector<std::uint8_t> got(64);
    const ssize_t count = ::read(reader, got.data(), got.size());
    ::close(reader);
    // A failed read gives -1, which resize() would take as an enormous size.
    ASSERT_GE(count, 0);
    got.resize(static_cast<std::size_t>(count));
    EXPECT_EQ(got, kNewBytes);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"out.PNT", "pipe"}));
}

} // namespace
} // namespace tavrik

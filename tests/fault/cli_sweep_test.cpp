// The sweep of temporaries that killed writers left, as tavrik-cli runs it before replacing an
// output: it removes only a file that is provably one of its own, whatever else lies about
// under a name like one.

#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/temp_names.h"
#include "tests/fault/cli_fixture.h"

namespace tavrik::testing {
namespace {

// How a planted file is held or made while the sweep runs.
enum class Plant { plain, otherOwner, secondLink, flockHeld, ofdLockHeld, posixLockHeld, tooLarge, folder };

// One file to plant next to the output: `name` is relative to the test's folder, and `removed`
// says whether the conversion's sweep must have deleted it.
struct SweepCase {
    const char* what;
    std::string name;
    Plant plant;
    bool removed;
};

// Holds a lock of one kind on a file for the test's length, from this process.
class CHeldFile {
public:
    CHeldFile(const std::string& path, Plant plant) : fd(::open(path.c_str(), O_RDWR | O_CLOEXEC))
    {
        EXPECT_GE(fd, 0) << path;
        // Zero start and length mean the whole file, however far it grows, and l_pid has to be
        // zero for an OFD lock, so the structure is cleared first. For a kind that takes no lock,
        // `locked` stays 0.
        struct flock record {};
        record.l_type = F_WRLCK;
        record.l_whence = SEEK_SET;
        int locked = 0;
        if (plant == Plant::flockHeld) locked = ::flock(fd, LOCK_EX);
        if (plant == Plant::ofdLockHeld) locked = ::fcntl(fd, F_OFD_SETLK, &record);
        // A lockf lock belongs to the process and is lost as soon as the process closes any
        // descriptor of the file, so the test must not open and close this file again until the
        // conversion has run.
        if (plant == Plant::posixLockHeld) locked = ::lockf(fd, F_LOCK, 0);
        EXPECT_EQ(locked, 0) << path;
    }
    ~CHeldFile() { ::close(fd); }
    CHeldFile(const CHeldFile&) = delete;
    CHeldFile& operator=(const CHeldFile&) = delete;

private:
    int fd;
};

class SweepTest : public CliFaultTest {};

TEST_F(SweepTest, RemovesOnlyAnUnlockedTemporaryOfOursAndKeepsEveryOtherFileLikeOne)
{
    const std::string input = WriteMem("a.mem", MakeNumberedPoints(3));
    const std::string output = dir.File("out.PNT");
    // Makes the output exist before anything is planted, so that only the second conversion below
    // meets the planted files.
    ASSERT_EQ(Cli({"convert", "-o", output, input}).exitCode, 0);
    const auto slot = [](int k) { return posix::TemporaryName("out.PNT", k); };
    std::vector<SweepCase> cases = {
        {"a temporary of ours nobody holds", slot(0), Plant::plain, true},
        {"a user's backup", ".out.PNT.backup.tmp", Plant::plain, false},
        {"a user's draft, six letters like a tag", ".out.PNT.Draft1.tmp", Plant::plain, false},
        {"a name of ours with a second link", slot(2), Plant::secondLink, false},
        {"a name of ours held with flock", slot(3), Plant::flockHeld, false},
        {"a name of ours held with an OFD lock", slot(4), Plant::ofdLockHeld, false},
        {"a name of ours held with lockf", slot(5), Plant::posixLockHeld, false},
        {"a name of ours larger than anything written", slot(6), Plant::tooLarge, false},
        {"a folder under a name of ours", slot(7), Plant::folder, false},
        {"a file like a tag held with lockf only", ".out.PNT.AbC123.tmp", Plant::posixLockHeld, false},
    };
    // Giving a file to another user needs root; without it, slot 1 is left unplanted.
    if (::geteuid() == 0) cases.push_back({"another user's file under a name of ours", slot(1), Plant::otherOwner, false});

    const Bytes content = {'k', 'e', 'e', 'p', 0};
    // Keeps the locks until the test ends, and so through the conversion and the checks after it.
    std::vector<std::unique_ptr<CHeldFile>> held;
    for (const SweepCase& c : cases) {
        const std::string path = dir.File(c.name);
        if (c.plant == Plant::folder) {
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
            continue;
        }
        WriteFileBytes(path, content);
        int made = 0;
        if (c.plant == Plant::otherOwner) made = ::chown(path.c_str(), kNobodyUid, kNobodyUid);
        if (c.plant == Plant::secondLink) made = ::link(path.c_str(), dir.File("second-link").c_str());
        // Grows the file to one byte above the limit, which also changes its content; the
        // comparison at the end leaves it out for that reason.
        if (c.plant == Plant::tooLarge) made = ::truncate(path.c_str(), kMaxTemporaryBytes + 1);
        ASSERT_EQ(made, 0) << c.what;
        if (c.plant == Plant::flockHeld || c.plant == Plant::ofdLockHeld || c.plant == Plant::posixLockHeld)
            held.push_back(std::make_unique<CHeldFile>(path, c.plant));
    }

    const ChildResult result = Cli({"convert", "-o", output, input});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Inspects(output));
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat info {};
        const bool present = ::lstat(dir.File(c.name).c_str(), &info) == 0;
        EXPECT_EQ(present, !c.removed) << c.name;
        // The planted folder has no bytes to compare, so only regular files go on to the content
        // check.
        if (present && S_ISREG(info.st_mode) && c.plant != Plant::tooLarge) {
            EXPECT_EQ(ReadFileBytes(dir.File(c.name)), content);
        }
    }
}

} // namespace
} // namespace tavrik::testing

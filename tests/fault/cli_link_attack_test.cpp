// Outputs that are not what their path seems: a link planted by another user, a link to
// another input, a link that flips while conversions run, /proc's magic links, and a path
// near the system's limit. Nothing but the file the path names is ever replaced.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tests/fault/cli_fixture.h"

namespace tavrik::testing {
namespace {

constexpr std::size_t kPathLimitCase = 4084; // bytes, within PATH_MAX (4096 with its 0)
constexpr int kFlipRounds = 300;

// A kernel setting under /proc/sys, set for the test and put back after it.
class CKernelSetting {
public:
    CKernelSetting(const std::string& path, const std::string& value) : path(path)
    {
        previous = Read();
        if (previous.empty()) return;
        Write(value);
        set = Read() == value;
    }
    ~CKernelSetting()
    {
        if (set) Write(previous);
    }
    bool Set() const { return set; }

private:
    std::string Read() const
    {
        std::string text;
        if (FILE* file = std::fopen(path.c_str(), "r")) {
            char buffer[64];
            if (std::fgets(buffer, sizeof buffer, file) != nullptr) text = buffer;
            std::fclose(file);
        }
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    void Write(const std::string& value) const
    {
        if (FILE* file = std::fopen(path.c_str(), "w")) {
            std::fputs(value.c_str(), file);
            std::fclose(file);
        }
    }

    std::string path;
    std::string previous;
    bool set = false;
};

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

class LinkAttackTest : public CliFaultTest {};

TEST_F(LinkAttackTest, InAStickyFolderNoLinkOfAnotherUserIsFollowedNorTheirFileWrittenWhateverTheKernelSays)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to plant files as another user";
    const std::string input = WriteMem("a.mem", MakeNumberedPoints(3));
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    for (const std::string setting : {"0", "1"}) {
        SCOPED_TRACE("fs.protected_symlinks and fs.protected_regular = " + setting);
        const CKernelSetting protectedLinks("/proc/sys/fs/protected_symlinks", setting);
        const CKernelSetting protectedFiles("/proc/sys/fs/protected_regular", setting);
        if (!protectedLinks.Set() || !protectedFiles.Set())
            GTEST_SKIP() << "fs.protected_symlinks or fs.protected_regular cannot be set here";

        // A file of root's elsewhere, and a world-writable sticky folder where nobody planted
        // a link to it, a link to root's input, and a file of its own.
        const std::string secret = dir.File("secret" + setting);
        const Bytes secretBytes = {'r', 'o', 'o', 't', 0};
        WriteFileBytes(secret, secretBytes);
        ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
        const std::string sticky = dir.File("sticky" + setting);
        ASSERT_EQ(::mkdir(sticky.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
        const std::string planted = sticky + "/out.PNT";
        const std::string plantedInput = sticky + "/in.mem";
        const std::string theirs = sticky + "/theirs.PNT";
        ASSERT_EQ(::symlink(secret.c_str(), planted.c_str()), 0);
        ASSERT_EQ(::symlink(input.c_str(), plantedInput.c_str()), 0);
        const Bytes theirBytes = {'n', 'o', 'b', 'o', 'd', 'y'};
        WriteFileBytes(theirs, theirBytes);
        ASSERT_EQ(::chmod(theirs.c_str(), 0666), 0);
        for (const std::string& path : {planted, plantedInput, theirs})
            ASSERT_EQ(::lchown(path.c_str(), kNobodyUid, kNobodyUid), 0);

        for (const std::string& output : {planted, theirs}) {
            SCOPED_TRACE(output);
            const ChildResult refused = Cli({"convert", "-o", output, input});
            EXPECT_EQ(refused.exitCode, 1);
            EXPECT_EQ(Lines(refused.err), (std::vector{CliLine(output, kAccessDeniedText), NotConvertedLine(input)}));
        }
        EXPECT_EQ(ReadFileBytes(secret), secretBytes);
        EXPECT_EQ(ModeOf(secret) & 07777, 0600u);
        EXPECT_TRUE(S_ISLNK(ModeOf(planted)));
        EXPECT_EQ(ReadFileBytes(theirs), theirBytes);
        EXPECT_EQ(LeftoverTemporaries(sticky), std::vector<std::string>{});

        // Nor is their link followed to read.
        const std::string unread = dir.File("unread" + setting + ".PNT");
        const ChildResult notRead = Cli({"convert", "-o", unread, plantedInput});
        EXPECT_EQ(notRead.exitCode, 1);
        EXPECT_EQ(Lines(notRead.err), (std::vector{CliLine(plantedInput, kAccessDeniedText), NotConvertedLine(plantedInput)}));
        EXPECT_NE(::access(unread.c_str(), F_OK), 0);

        // The same links of root's own are followed, as the kernel allows.
        ASSERT_EQ(::lchown(planted.c_str(), 0, 0), 0);
        ASSERT_EQ(::lchown(plantedInput.c_str(), 0, 0), 0);
        const ChildResult followed = Cli({"convert", "-o", planted, plantedInput});
        EXPECT_EQ(followed.exitCode, 0) << followed.err;
        EXPECT_TRUE(SameConversion(ReadFileBytes(secret), Reference(MakeNumberedPoints(3))));
    }
}

TEST_F(LinkAttackTest, OutputThatIsAnotherInputOfTheCommandIsRefusedAndThatInputKept)
{
    const struct {
        const char* what;
        int (*make)(const char*, const char*);
    } cases[] = {{"symbolic link", ::symlink}, {"hard link", ::link}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTempDir folder;
        const std::string a = folder.File("a.mem");
        const std::string b = folder.File("b.mem");
        WriteFileBytes(a, MakeMemImage(MakeNumberedPoints(3)));
        const Bytes bBytes = MakeMemImage(MakeNumberedPoints(5));
        WriteFileBytes(b, bBytes);
        // a's derived output a.PNT is b itself.
        ASSERT_EQ(c.make(c.make == ::symlink ? "b.mem" : b.c_str(), folder.File("a.PNT").c_str()), 0);

        const ChildResult result = Cli({"convert", a, b});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(Lines(result.err), (std::vector{CliLine(folder.File("a.PNT"), SameFileText(folder.File("a.PNT"))), NotConvertedLine(a)}));
        EXPECT_EQ(ReadFileBytes(b), bBytes);
        EXPECT_TRUE(SameConversion(ReadFileBytes(folder.File("b.PNT")), Reference(MakeNumberedPoints(5))));
    }
}

TEST_F(LinkAttackTest, LinkFlippingBetweenAnotherFileAndTheInputNeverReplacesTheInput)
{
    const std::string input = WriteMem("in.mem", MakeNumberedPoints(3));
    const Bytes inputBytes = ReadFileBytes(input);
    WriteFileBytes(dir.File("other.PNT"), {'o'});
    const std::string output = dir.File("x.PNT");
    ASSERT_EQ(::symlink("other.PNT", output.c_str()), 0);

    // Each flip renames a fresh link over x.PNT, so that x.PNT always exists and is one of the two.
    std::atomic<bool> stop{false};
    std::thread flipper([&] {
        const std::string fresh = dir.File("x.new");
        for (unsigned k = 0; !stop.load(); ++k) {
            ::unlink(fresh.c_str());
            if (::symlink(k % 2 == 0 ? "in.mem" : "other.PNT", fresh.c_str()) == 0) ::rename(fresh.c_str(), output.c_str());
        }
    });
    int refused = 0, written = 0, busy = 0;
    for (int round = 0; round < kFlipRounds; ++round) {
        const ChildResult result = Cli({"convert", "-o", output, input});
        if (result.exitCode == 0) {
            ++written;
        } else if (Lines(result.err).front() == CliLine(output, SameFileText(output))) {
            ++refused;
        } else {
            EXPECT_EQ(Lines(result.err).front(), CliLine(output, kSharingText)) << "round " << round;
            ++busy;
        }
        if (ReadFileBytes(input) != inputBytes) {
            ADD_FAILURE() << "the input was replaced in round " << round;
            break;
        }
    }
    stop = true;
    flipper.join();
    EXPECT_GT(refused, 0);
    EXPECT_GT(written, 0);
    std::printf("figure: flipping link: %d runs, input replaced 0 times, refused as the input %d, written to the "
                "other file %d, found changing at every try %d\n",
                kFlipRounds, refused, written, busy);
}

TEST_F(LinkAttackTest, MagicLinksAreRefusedBeforeAnythingIsMadeAndTextGoesIntoAPipe)
{
    const std::string input = WriteMem("a.mem", MakeNumberedPoints(3));
    // An open file already deleted, handed to the child under /proc/self/fd.
    const int gone = ::open(dir.File("gone.PNT").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(gone, 0);
    ASSERT_EQ(::unlink(dir.File("gone.PNT").c_str()), 0);
    // The output's name must end in .PNT: links of that name lead to each target.
    const std::string targets[] = {"/dev/stdout", "/proc/self/fd/" + std::to_string(gone), "/proc/self/fd/0",
                                   "/dev/null"};
    std::vector<std::string> outputs;
    for (const std::string& target : targets) {
        outputs.push_back(dir.File("to" + std::to_string(outputs.size()) + ".PNT"));
        ASSERT_EQ(::symlink(target.c_str(), outputs.back().c_str()), 0);
    }
    const std::vector<std::string> before = dir.List();
    ChildOptions inFolder;
    inFolder.workingDirectory = dir.Path();

    // Standard output is a pipe here: no point data goes into it, nor into anything under /proc.
    for (const std::string& output : outputs) {
        SCOPED_TRACE(output);
        const ChildResult result = Cli({"convert", "-o", output, input});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Lines(result.err), (std::vector{CliLine(output, kAccessDeniedText), NotConvertedLine(input)}));
    }
    struct stat info {};
    ASSERT_EQ(::fstat(gone, &info), 0);
    EXPECT_EQ(info.st_size, 0);
    ::close(gone);
    EXPECT_EQ(dir.List(), before);

    // A new file through a magic link to a folder is refused as a magic link, not as missing.
    const ChildResult throughCwd = Cli({"convert", "-o", "/proc/self/cwd/new.PNT", input}, inFolder);
    EXPECT_EQ(throughCwd.exitCode, 1);
    EXPECT_EQ(Lines(throughCwd.err),
              (std::vector{CliLine("/proc/self/cwd/new.PNT", kAccessDeniedText), NotConvertedLine(input)}));
    EXPECT_EQ(dir.List(), before);

    // A text output goes into the pipe as it would without -o.
    const ChildResult plain = Cli({"list", "--gpx", "--datum", "wgs84", input});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const ChildResult piped = Cli({"list", "--gpx", "--datum", "wgs84", "-o", "/dev/stdout", input});
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, plain.out + "/dev/stdout に 3 地点を書き出しました\n");
}

TEST_F(LinkAttackTest, OutputPathNearTheSystemsLimitIsWritten)
{
    // Folders of up to 200 bytes, then a short name: the temporary's name, longer than the
    // output's, would take a path past the limit.
    std::string folder = dir.Path();
    while (kPathLimitCase - folder.size() > 60) {
        folder += "/" + std::string(std::min<std::size_t>(200, kPathLimitCase - folder.size() - 40), 'd');
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    }
    const std::string output = folder + "/" + std::string(kPathLimitCase - folder.size() - 1 - 4, 'n') + ".PNT";
    ASSERT_EQ(output.size(), kPathLimitCase);
    const std::string input = WriteMem("a.mem", MakeNumberedPoints(3));
    for (int k = 0; k < 2; ++k) { // made, then replaced
        const ChildResult result = Cli({"convert", "-o", output, input});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(SameConversion(ReadFileBytes(output), Reference(MakeNumberedPoints(3))));
        EXPECT_EQ(LeftoverTemporaries(folder), std::vector<std::string>{});
    }
    EXPECT_TRUE(Inspects(output));
}

} // namespace
} // namespace tavrik::testing

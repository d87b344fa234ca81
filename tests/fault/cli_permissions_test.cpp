// Who may see and keep what a replacement writes: a private output read by nobody else on the
// way, a group-shared file that keeps its group, a folder that takes no new file.

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/fault/cli_fixture.h"

namespace tavrik::testing {
namespace {

// A temporary exists only for a moment in each conversion, so the watcher gets many chances to
// catch one.
constexpr int kWatchedConversions = 200;
constexpr gid_t kSharedGroup = 1234;

// Follows links. A failed stat marks the test as failed but doesn't end it, and the caller gets a
// zeroed struct.
struct stat StatOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// Another user, nobody, who watches a folder and reads every temporary file it can open there.
class CWatcher {
public:
    // Forks the watcher with two pipes: closing the first from the parent tells it to stop, and
    // the second brings back its two totals.
    explicit CWatcher(const std::string& folder)
    {
        int stop[2];
        int report[2];
        // On this early return the descriptors stay at -1, so the read in Stop() fails and Stop()
        // returns false.
        if (::pipe(stop) != 0 || ::pipe(report) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(stop[1]);
            ::close(report[0]);
            // The groups go before the user id, because once the process is nobody it may no
            // longer change them. If any step fails, the watcher exits with 1 and Stop() returns
            // false, rather than watching as root.
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyUid) != 0 || ::setuid(kNobodyUid) != 0) ::_exit(1);
            long long opened = 0, bytes = 0;
            pollfd wait{stop[0], POLLIN, 0};
            // With a timeout of 0, poll returns 0 at once while the pipe is quiet, so the folder
            // is scanned without pause. When the parent closes the last write end, the hangup
            // makes poll return 1 and the loop ends; the child closed its own copy for that
            // reason.
            while (::poll(&wait, 1, 0) == 0) {
                DIR* listing = ::opendir(folder.c_str());
                if (listing == nullptr) continue;
                while (const dirent* entry = ::readdir(listing)) {
                    const std::string name = entry->d_name;
                    // Takes hidden names such as ".route.PNT.tavrik-XXXXXXXXXXXX.tmp"; "." and
                    // ".." fail the suffix or length test.
                    if (name.size() < 5 || name.front() != '.' || !name.ends_with(".tmp")) continue;
                    const int fd = ::open((folder + "/" + name).c_str(), O_RDONLY | O_NONBLOCK);
                    // Refused by permissions or already renamed away: neither counts as opened.
                    if (fd < 0) continue;
                    ++opened;
                    char buffer[65536];
                    for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0;) bytes += count;
                    ::close(fd);
                }
                ::closedir(listing);
            }
            const long long seen[2] = {opened, bytes};
            // Ends with _exit, so the forked copy doesn't run the test program's exit handlers or
            // flush its buffered output a second time.
            const ssize_t written = ::write(report[1], seen, sizeof seen);
            ::_exit(written == sizeof seen ? 0 : 1);
        }
        ::close(stop[0]);
        ::close(report[1]);
        stopFd = stop[1];
        reportFd = report[0];
    }

    // Stops the watcher; false when it failed to watch. `opened` temporaries, `bytes` read from them.
    bool Stop(long long& opened, long long& bytes)
    {
        ::close(stopFd);
        // Starts at -1, so a missing report can't pass for zero bytes read.
        long long seen[2] = {-1, -1};
        // Blocks until the watcher, released by the close above, reports or exits; in the latter
        // case the read gets end of file and the result is false.
        const bool reported = ::read(reportFd, seen, sizeof seen) == sizeof seen;
        ::close(reportFd);
        int status = 0;
        ::waitpid(pid, &status, 0);
        opened = seen[0];
        bytes = seen[1];
        return reported && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid = -1;
    int stopFd = -1;
    int reportFd = -1;
};

class PermissionsTest : public CliFaultTest {
protected:
    void SetUp() override
    {
        // Skipping here keeps the test bodies from running at all.
        if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as other users";
        // Lets nobody pass through to the folders the tests make below.
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    }
};

TEST_F(PermissionsTest, AnotherUserNeverReadsThePrivateOutputThroughItsTemporary)
{
    const std::string inputs[2] = {WriteMem("a.mem", MakeNumberedPoints(100)), WriteMem("b.mem", MakeNumberedPoints(7))};
    const std::string folder = dir.File("out");
    // Nobody may list this folder, so only the mode of the temporary itself keeps its content
    // private.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string output = folder + "/route.PNT";
    ASSERT_EQ(Cli({"convert", "-o", output, inputs[0]}).exitCode, 0);
    // Made private before the watcher starts, so each watched run replaces a 0600 file.
    ASSERT_EQ(::chmod(output.c_str(), 0600), 0);

    CWatcher watcher(folder);
    for (int k = 0; k < kWatchedConversions; ++k) {
        const ChildResult result = Cli({"convert", "-o", output, inputs[k % 2]});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    long long opened = 0, bytes = 0;
    ASSERT_TRUE(watcher.Stop(opened, bytes));
    // Only the bytes are checked; the number of temporaries opened is just printed.
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(StatOf(output).st_mode & 07777, 0600u);
    EXPECT_EQ(StatOf(output).st_uid, 0u);
    std::printf("figure: watcher as nobody: %d conversions of a 0600 output, %lld temporaries opened, %lld bytes read\n",
                kWatchedConversions, opened, bytes);
}

TEST_F(PermissionsTest, ReplacedFileKeepsItsGroupWhereTheUserMayGiveIt)
{
    const struct {
        const char* what;
        std::vector<gid_t> groups; // of the converting user, nobody
        // With 0660 nobody can write only through group 1234; with 0666 anyone can, but a
        // non-member can't give a file to that group, so the new one ends up in nobody's own.
        mode_t mode;               // of the shared file, root's, in group 1234
        gid_t groupAfter;
        bool noted;
    } cases[] = {
        {"a member of the group", {kSharedGroup}, 0660, kSharedGroup, false},
        {"not a member, the file writable by all", {}, 0666, kNobodyUid, true},
    };
    const std::string input = WriteMem("a.mem", MakeNumberedPoints(3));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir.File(std::string("shared-") + (c.noted ? "1" : "0"));
        ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
        // The umask may have cut the mode given to mkdir; nobody needs write access here to make
        // and rename a temporary.
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        const std::string output = folder + "/route.PNT";
        WriteFileBytes(output, {'o', 'l', 'd'});
        ASSERT_EQ(::chown(output.c_str(), 0, kSharedGroup), 0);
        ASSERT_EQ(::chmod(output.c_str(), c.mode), 0);

        ChildOptions asNobody;
        asNobody.user = kNobodyUid;
        asNobody.groups = c.groups;
        const ChildResult result = Cli({"convert", "-o", output, input}, asNobody);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(SameConversion(ReadFileBytes(output), Reference(MakeNumberedPoints(3))));
        const struct stat after = StatOf(output);
        EXPECT_EQ(after.st_gid, c.groupAfter);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        // Losing the group is only a note on standard error: the exit code is still 0.
        const std::vector<std::string> expectedErr =
            c.noted ? std::vector<std::string>{"tavrik-cli: " + output + ": 置き換えましたが、元のファイルのグループを引き継げませんでした"}
                    : std::vector<std::string>{};
        EXPECT_EQ(Lines(result.err), expectedErr);
        EXPECT_EQ(LeftoverTemporaries(folder), std::vector<std::string>{});
    }
}

TEST_F(PermissionsTest, WritableOutputInAFolderThatTakesNoNewFileIsRewrittenInPlace)
{
    const std::string input = WriteMem("a.mem", MakeNumberedPoints(3));
    const std::string folder = dir.File("closed");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string output = folder + "/route.PNT";
    WriteFileBytes(output, Bytes(70000, 0x5A)); // longer than the new content: the rest must go
    ASSERT_EQ(::chmod(output.c_str(), 0666), 0);
    // Nobody can still reach the file and write to it, but can neither create nor rename anything
    // in the folder.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    ChildOptions asNobody;
    asNobody.user = kNobodyUid;
    const ChildResult result = Cli({"convert", "-o", output, input}, asNobody);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Here the note is part of the success line on standard output, and standard error stays
    // empty.
    EXPECT_EQ(result.out, output + " に 3 地点を書き込みました（フォルダーに一時ファイルを作れないため、ファイルに直接書き込みました）\n");
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(SameConversion(ReadFileBytes(output), Reference(MakeNumberedPoints(3))));
    EXPECT_TRUE(Inspects(output));
    EXPECT_EQ(ListTree(folder).size(), 1u);

    // A new file there is still refused: there is nothing to write in place.
    const ChildResult refused = Cli({"convert", "-o", folder + "/new.PNT", input}, asNobody);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(Lines(refused.err), (std::vector{CliLine(folder + "/new.PNT", kAccessDeniedText), NotConvertedLine(input)}));
}

} // namespace
} // namespace tavrik::testing

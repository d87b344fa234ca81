// The window's Convert under the faults of the command-line tests, through the in-memory window
// backend: each leaves the dialog open with the right messages and the files as they were.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/conversion/conversion_run.h"
#include "core/formats/mem/mem_point_file.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/points/voice_table.h"
#include "tests/app/shell_fixture.h"
#include "tests/fault/fault_fixtures.h"
#include "tests/support/lock_holder.h"
#include "tests/support/recording_sink.h"

namespace tavrik::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Upper bound on one refusal. The FIFO among the bad inputs is the hard case: a plain blocking
// open of it would wait for a writer and never come back.
constexpr double kPromptly = 1.0; // seconds

// The steady clock does not jump when the system time is set, so the difference of two readings is
// a true duration. A single reading means nothing.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Fixture whose ConvertOnce returns the message boxes and leaves the other observations in
// seconds, focus and outputShown. Each call overwrites them, so a test must check them before
// converting again.
class WindowFaultTest : public ShellTest {
protected:
    // An earlier conversion's output, as the user has it.
    Bytes PutPreviousOutput(const std::string& output)
    {
        // This conversion goes through the core classes and not the window, so it adds no message
        // box. Its seven points differ from the 100 or 3 converted later, so an output replaced by
        // mistake would not match.
        CRecordingSink sink;
        CMemPointFile reader(sink);
        CPointDataFile writer(sink, clock);
        EXPECT_EQ(reader.Load(WriteMem("earlier.mem", MakeNumberedPoints(7))), 0);
        writer.InitImage();
        EXPECT_EQ(ConvertPoints(reader, writer, 1, VoiceCodeAt(1), output), 0);
        // Read back from disk, so that later comparisons are byte for byte and also cover the
        // time, date and checksum that SameConversion leaves out.
        return ReadFileBytes(output);
    }

    // Starts the program on `input`, types `output`, presses Convert once under `fault` (which
    // may be empty) and looks at the dialog afterwards; returns the message boxes shown.
    std::vector<SeenMessageBox> ConvertOnce(const std::string& input, const std::string& output,
                                            const std::function<void(const std::function<void()>&)>& fault = {})
    {
        // Each call has its own backend and program, so the boxes returned belong to this one
        // conversion.
        CFakeWindowBackend fresh;
        CConverterApp program(fresh, clock);
        // The dialog's script must be registered before Run, which plays it. It works on this
        // function's locals by reference, which is fine because they outlive Run.
        fresh.OnModal(IDD_CONVERTER_DIALOG, [&](CFakeWindow& w) {
            w.Type(IDC_INPUT_PATH, input);
            w.Type(IDC_OUTPUT_PATH, output);
            const double start = Now();
            // Only the key press runs under the fault; starting the program and typing the paths
            // do not. A fault has to call the function it is given, or Convert is never pressed.
            if (fault) fault([&] { w.PressEnter(); });
            else w.PressEnter();
            seconds = Now() - start;
            // This helper serves refused conversions only: a successful one closes the dialog and
            // would fail here.
            EXPECT_TRUE(w.IsOpen());
            EXPECT_EQ(w.Text(IDC_INPUT_PATH), input);
            // Read while the dialog is still open, before Escape closes it and lets Run return.
            focus = w.Focus();
            outputShown = w.Text(IDC_OUTPUT_PATH);
            w.PressEscape();
        });
        program.Run({"/usr/bin/tavrik"});
        return fresh.messageBoxes;
    }

    static SeenMessageBox ReadFailed(const std::string& path)
    {
        // The window's own message after a failed load. It comes second, behind the reader's
        // message that gives the cause.
        return DialogMessage("ファイル " + path + " の読み込みに失敗しました", "ERROR", MessageIcon::None);
    }

    // Seconds from just before the key press until it returned, including any setting up and
    // undoing of the fault.
    double seconds = 0;
    int focus = 0;
    std::string outputShown;
};

// Files may not grow past `limit` while `convert` runs; SIGXFSZ is ignored meanwhile, as the
// program ignores it, so that the write reports EFBIG.
void WithFileSizeLimit(std::uint64_t limit, const std::function<void()>& convert)
{
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // The default action of SIGXFSZ would end the whole test process at the first write past the
    // limit.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without privileges.
    rlimit small = previous;
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    convert();
    // The limit is lifted before the signal handler returns, so no write in between can meet the
    // small limit with the default action in force.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
}

TEST_F(WindowFaultTest, WriteCutShortByTheFileSizeLimitKeepsThePreviousOutput)
{
    const std::string input = WriteMem("route.mem", MakeNumberedPoints(100));
    const std::string output = dir.File("route.PNT");
    const Bytes previous = PutPreviousOutput(output);
    // Three places to fail: at the first byte, after 4096 bytes, and with all but the last byte
    // written. The last one catches a writer that overlooks a short final write.
    for (const std::uint64_t limit : {0ull, 4096ull, kPntFileSize - 1ull}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        const auto boxes = ConvertOnce(input, output, [&](const auto& convert) { WithFileSizeLimit(limit, convert); });
        EXPECT_EQ(boxes, std::vector{AppMessage(NoRoomText(output))});
        EXPECT_EQ(ReadFileBytes(output), previous);
        EXPECT_EQ(LeftoverTemporaries(dir.Path()), std::vector<std::string>{});
    }
}

TEST_F(WindowFaultTest, FullDiskKeepsThePreviousOutput)
{
    const std::string mountPoint = dir.File("small");
    // 131072 bytes in all. They must hold the previous output and still leave more than the 8192
    // bytes subtracted below, since that subtraction is unsigned.
    CSmallTmpfs tmpfs(mountPoint, 128 * 1024);
    if (!tmpfs.Mounted()) GTEST_SKIP() << "no tmpfs could be mounted: " << tmpfs.Reason();
    const std::string input = WriteMem("route.mem", MakeNumberedPoints(100));
    const std::string output = mountPoint + "/route.PNT";
    const Bytes previous = PutPreviousOutput(output);
    // The filler comes after the previous output, which needs room itself. With 100000 bytes free
    // it takes 91808 and leaves 8192, so that the new file runs out of room.
    WriteFileBytes(mountPoint + "/filler", Bytes(tmpfs.FreeBytes() - 8192, 0xEE));

    EXPECT_EQ(ConvertOnce(input, output), std::vector{AppMessage(NoRoomText(output))});
    EXPECT_EQ(ReadFileBytes(output), previous);
    EXPECT_EQ(LeftoverTemporaries(mountPoint), std::vector<std::string>{});
}

TEST_F(WindowFaultTest, OutputHeldByAnotherProgramKeepsThePreviousOutput)
{
    const std::string input = WriteMem("route.mem", MakeNumberedPoints(3));
    const std::string output = dir.File("route.PNT");
    const Bytes previous = PutPreviousOutput(output);
    // Taken only after the previous output is written, and held until the test ends, so it covers
    // the whole conversion.
    CLockHolder other(output);
    EXPECT_EQ(ConvertOnce(input, output), std::vector{AppMessage(kSharingText)});
    EXPECT_EQ(ReadFileBytes(output), previous);
    EXPECT_EQ(LeftoverTemporaries(dir.Path()), std::vector<std::string>{});
}

TEST_F(WindowFaultTest, RefusesEachBadInputPromptlyAndWritesNothing)
{
    fs::create_directory(dir.File("inputs"));
    // This output never exists beforehand, so creating it, even empty, would show up in the
    // listing compared below.
    const std::string output = dir.File("out.PNT");
    for (const BadInput& input : MakeBadInputs(dir.File("inputs"))) {
        SCOPED_TRACE(input.name);
        // Listed anew for each input and over the whole test folder, so a stray file next to the
        // inputs or next to the output is noticed.
        const auto before = ListTree(dir.Path());
        const auto boxes = ConvertOnce(input.path, output);
        if (input.wrongExtension) {
            // Stopped at the extension check: no message, the input field to correct.
            EXPECT_EQ(boxes, std::vector<SeenMessageBox>{});
            EXPECT_EQ(focus, IDC_INPUT_PATH);
        } else {
            // Two boxes in this order: the reader's reason, then the window's report naming the
            // file.
            EXPECT_EQ(boxes, (std::vector{AppMessage(input.readerMessage), ReadFailed(input.path)}));
        }
        EXPECT_EQ(outputShown, output);
        EXPECT_LT(seconds, kPromptly);
        EXPECT_EQ(ListTree(dir.Path()), before);
    }
}

TEST_F(WindowFaultTest, RefusesAnOutputThatIsAFolderOrTheInputItself)
{
    const std::string input = WriteMem("route.mem", MakeNumberedPoints(3));
    const Bytes original = ReadFileBytes(input);
    fs::create_directory(dir.File("folder.PNT"));
    // Both links reach the input under another name, so comparing path texts would not reveal
    // them. The symbolic link can be resolved to the input's path; the hard link shares only the
    // file's identity.
    fs::create_symlink(input, dir.File("link.PNT"));
    fs::create_hard_link(input, dir.File("hard.PNT"));
    const auto before = ListTree(dir.Path());

    EXPECT_EQ(ConvertOnce(input, dir.File("folder.PNT")), std::vector{AppMessage(kAccessDeniedText)});
    for (const std::string& output : {dir.File("link.PNT"), dir.File("hard.PNT")}) {
        SCOPED_TRACE(output);
        EXPECT_EQ(ConvertOnce(input, output), std::vector{AppMessage(SameFileText(output))});
        // The listing holds sizes but no contents, so the input's bytes are compared separately.
        EXPECT_EQ(ReadFileBytes(input), original);
    }
    EXPECT_EQ(ListTree(dir.Path()), before);
}

// Runs `body` in a forked child as the user `uid`; what it returns comes back through a pipe.
// None when the child could not become that user or did not finish.
std::optional<std::string> RunAsUser(uid_t uid, const std::function<std::string()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0) return std::nullopt;
    const pid_t child = ::fork();
    // The child leaves through _exit on every path that returns here, so it neither goes on with
    // the remaining tests nor flushes output buffers copied from the parent.
    if (child == 0) {
        ::close(channel[0]);
        // The group changes first: once the process has given up root it may no longer change its
        // group.
        if (::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(2);
        // Whatever the parent is to check has to be in this string; variables the body sets change
        // only in the child's copy of memory.
        const std::string result = body();
        const bool sent = ::write(channel[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    // Reading ends when the child exits, because the parent has closed its own write end. It comes
    // before waitpid, since a child with more text than the pipe holds would otherwise block and
    // never exit.
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, count);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, or with code 2 (user not changed) or 3 (text not fully sent),
    // gives no result.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return result;
}

// Root opens any folder; the refusal is shown as the user nobody, in a child process.
TEST_F(WindowFaultTest, RefusesAnInputInAFolderClosedToTheUser)
{
    if (::geteuid() != 0) GTEST_SKIP() << "switching to another user needs root";
    const std::string closed = dir.File("closed");
    fs::create_directory(closed);
    const std::string input = closed + "/points.mem";
    WriteFileBytes(input, MakeMemImage(MakeNumberedPoints(3)));
    // The outer folder is opened to everyone, so that the refusal comes from the inner one alone.
    fs::permissions(dir.Path(), fs::perms(0755));
    fs::permissions(closed, fs::perms(0700));
    const std::string output = dir.File("out.PNT");

    const std::optional<std::string> seen = RunAsUser(kNobodyUid, [&] {
        std::string shown;
        // One line for each box, text and caption, so that order and number can be compared in the
        // parent as a single string.
        for (const SeenMessageBox& box : ConvertOnce(input, output)) shown += box.text + " | " + box.caption + "\n";
        return shown;
    });
    if (!seen) GTEST_SKIP() << "no child could run as user " << kNobodyUid;
    EXPECT_EQ(*seen, std::string(kAccessDeniedText) + " | " + kAppName + "\n" + "ファイル " + input
                         + " の読み込みに失敗しました | ERROR\n");
    EXPECT_FALSE(fs::exists(output));
}

// The one message of a conversion that wrote in place is the usual one: the window says nothing
// of how the file was written.
TEST_F(WindowFaultTest, OutputInAFolderThatTakesNoNewFileIsRewrittenInPlaceWithoutAWord)
{
    if (::geteuid() != 0) GTEST_SKIP() << "switching to another user needs root";
    const std::string closed = dir.File("closed");
    fs::create_directory(closed);
    const std::string output = closed + "/out.PNT";
    // Written while still root and before the folder is closed, so that the child finds an
    // existing file to rewrite.
    PutPreviousOutput(output);
    const std::string input = WriteMem("points.mem", MakeNumberedPoints(3));
    fs::permissions(dir.Path(), fs::perms(0755));
    fs::permissions(output, fs::perms(0666));
    // Mode 0555 lets nobody enter and list the folder but not create or rename in it, while 0666
    // on the file lets its contents be overwritten. Writing in place is the only way left.
    fs::permissions(closed, fs::perms(0555));

    const std::optional<std::string> seen = RunAsUser(kNobodyUid, [&] {
        CFakeWindowBackend fresh;
        CConverterApp program(fresh, clock);
        bool closedByConvert = false;
        // ConvertOnce expects the dialog to stay open, so success needs its own script. Escape is
        // pressed only if the dialog did not close, so that Run returns either way.
        fresh.OnModal(IDD_CONVERTER_DIALOG, [&](CFakeWindow& w) {
            w.Type(IDC_INPUT_PATH, input);
            w.Type(IDC_OUTPUT_PATH, output);
            w.PressEnter();
            closedByConvert = !w.IsOpen();
            if (!closedByConvert) w.PressEscape();
        });
        program.Run({"/usr/bin/tavrik"});
        std::string shown = closedByConvert ? "closed\n" : "still open\n";
        for (const SeenMessageBox& box : fresh.messageBoxes) shown += box.text + " | " + box.caption + "\n";
        return shown;
    });
    if (!seen) GTEST_SKIP() << "no child could run as user " << kNobodyUid;
    EXPECT_EQ(*seen, "closed\n変換が終了しました。\nOKボタンを押して下さい。 | 終了\n");
    // The expected image is built in memory from the same input and never written. SameConversion
    // compares it, as the two conversions may carry different times.
    CRecordingSink sink;
    CMemPointFile reader(sink);
    CPointDataFile writer(sink, clock);
    ASSERT_EQ(reader.Load(input), 0);
    writer.InitImage();
    FillPointRecords(reader, writer, 1, VoiceCodeAt(1));
    EXPECT_TRUE(SameConversion(ReadFileBytes(output), Bytes(writer.Image().begin(), writer.Image().end())));
    // One entry means the output alone: no temporary or backup was left beside it.
    EXPECT_EQ(ListTree(closed).size(), 1u);
}

} // namespace
} // namespace tavrik::testing

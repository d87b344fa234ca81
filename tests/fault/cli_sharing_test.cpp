// Other programs at the same files: readers side by side, locks of either kind held by another
// program, and an input rewritten while it is read.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <thread>
#include <unistd.h>

#include "tests/fault/cli_fixture.h"

namespace tavrik::testing {
namespace {

constexpr int kReaders = 8;
constexpr int kReaderRounds = 50;
constexpr int kChangingRounds = 200;
constexpr const char* kPython = "/usr/bin/python3";

// Another program holding a lock on a file until the test ends: Python's fcntl module, with
// `flock` or with `lockf` (a POSIX record lock), shared or exclusive.
class CLockingProgram {
public:
    // The marker file is created only after the lock call has returned, so its existence proves
    // that the lock is held; a program that is blocked on the lock, or that failed, leaves no
    // marker. The file is opened 'r+b' because an exclusive record lock needs a descriptor open
    // for writing and a shared one needs it open for reading.
    CLockingProgram(const std::string& kind, const std::string& path, const std::string& marker)
        : child({kPython, "-c",
                 "import fcntl, sys, time\n"
                 "kind, path, marker = sys.argv[1:4]\n"
                 "f = open(path, 'r+b')\n"
                 "{'flock-shared': lambda: fcntl.flock(f, fcntl.LOCK_SH),\n"
                 " 'flock-exclusive': lambda: fcntl.flock(f, fcntl.LOCK_EX),\n"
                 " 'lockf-shared': lambda: fcntl.lockf(f, fcntl.LOCK_SH),\n"
                 " 'lockf-exclusive': lambda: fcntl.lockf(f, fcntl.LOCK_EX)}[kind]()\n"
                 "open(marker, 'w').close()\n"
                 "time.sleep(120)\n",
                 kind, path, marker})
    {
        // Polls for at most 400 steps of 10 ms, about four seconds, and leaves as soon as the
        // marker appears. A marker left by an earlier program would end the wait too soon, so the
        // caller has to remove it first.
        for (int step = 0; step < 400 && !held; ++step) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            held = ::access(marker.c_str(), F_OK) == 0;
        }
    }
    ~CLockingProgram()
    {
        // The kernel drops both kinds of lock when the process dies; waiting for its end makes
        // sure that they are gone, and the child reaped, before the next program is started.
        child.Kill(SIGKILL);
        child.Wait();
    }
    bool Held() const { return held; }

private:
    CChildProcess child;
    bool held = false;
};

class SharingTest : public CliFaultTest {};

TEST_F(SharingTest, ReadersOfOneFileNeverFailEachOther)
{
    const std::string input = WriteMem("a.mem", MakeNumberedPoints(100));
    int listed = 0;
    for (int round = 0; round < kReaderRounds; ++round) {
        int gate[2];
        ASSERT_EQ(::pipe2(gate, O_CLOEXEC), 0);
        ChildOptions gated;
        gated.startGate = gate[0];
        std::vector<std::unique_ptr<CChildProcess>> readers;
        for (int k = 0; k < kReaders; ++k)
            readers.push_back(std::make_unique<CChildProcess>(std::vector<std::string>{CliPath(), "list", input}, gated));
        const std::string go(kReaders, 'G'); // all start together
        // One byte for each reader, written once every reader has been started, so that creating
        // them one after another gives none a head start. So few bytes fit in the pipe's buffer,
        // and the write does not block.
        ASSERT_EQ(::write(gate[1], go.data(), go.size()), kReaders);
        ::close(gate[0]);
        ::close(gate[1]);
        for (auto& reader : readers) {
            const ChildResult result = reader->Wait();
            EXPECT_EQ(result.exitCode, 0) << result.err;
            listed += result.exitCode == 0;
        }
    }
    EXPECT_EQ(listed, kReaders * kReaderRounds);
    std::printf("figure: concurrent readers: %d list runs of one file, %d side by side, %d succeeded\n",
                kReaders * kReaderRounds, kReaders, listed);
}

TEST_F(SharingTest, LocksOfAnotherProgramAreSeenOfEitherKind)
{
    if (::access(kPython, X_OK) != 0) GTEST_SKIP() << kPython << " is missing";
    const std::string input = WriteMem("a.mem", MakeNumberedPoints(3));
    const struct {
        const char* kind;
        bool onInput;   // the lock is on the input, else on the existing output
        bool converted; // else refused as shared: "ファイルの共有違反です"
    } cases[] = {
        {"flock-shared", true, true},      {"lockf-shared", true, true},
        {"flock-exclusive", true, false},  {"lockf-exclusive", true, false},
        {"flock-shared", false, false},    {"lockf-shared", false, false},
        {"flock-exclusive", false, false}, {"lockf-exclusive", false, false},
    };
    const Bytes old = {'o', 'l', 'd'};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.onInput ? " on the input" : " on the output"));
        const std::string output = dir.File("route.PNT");
        // A converted case replaces the output, so each case starts again from the old bytes. The
        // file must also exist before the other program opens it, since 'r+b' does not create one.
        WriteFileBytes(output, old);
        const std::string marker = dir.File("held");
        std::filesystem::remove(marker);
        const CLockingProgram other(c.kind, c.onInput ? input : output, marker);
        ASSERT_TRUE(other.Held());
        const ChildResult result = Cli({"convert", "-o", output, input});
        if (c.converted) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_TRUE(SameConversion(ReadFileBytes(output), Reference(MakeNumberedPoints(3))));
        } else {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(Lines(result.err),
                      (std::vector{CliLine(c.onInput ? input : output, kSharingText), NotConvertedLine(input)}));
            EXPECT_EQ(ReadFileBytes(output), old);
        }
        EXPECT_EQ(LeftoverTemporaries(dir.Path()), std::vector<std::string>{});
    }
}

// Rewrites a file in place over and over, alternating two images, each in eight pieces: in
// bursts of rewrites with short pauses, and longer rests between the bursts. It notes the
// rewrites that stalled between their first and last piece for about as long as the reader's
// settling time: a half-written file left standing that long is, to any reader, a finished one,
// so a round that overlaps such a stall proves nothing either way.
class CRewriter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kStall = std::chrono::milliseconds(20);

    // The thread gets its own copies of both images, because callers pass temporaries that are
    // gone while it still runs. The file is opened without truncation and written in place, so
    // images of different length would leave the longer one's tail behind the shorter.
    CRewriter(const std::string& path, const Bytes& first, const Bytes& second) : fd(::open(path.c_str(), O_WRONLY))
    {
        worker = std::thread([this, first, second] {
            std::mt19937 random(std::random_device{}());
            constexpr std::size_t kPieces = 8;
            for (unsigned k = 0; !stop.load(); ++k) {
                const Bytes& image = k % 2 == 0 ? first : second;
                // Rounded up so that eight pieces cover the whole image: 10804 bytes give (10804 +
                // 7) / 8 = 1351, that is seven pieces of 1351 and a last one of 1347.
                const std::size_t piece = (image.size() + kPieces - 1) / kPieces;
                const Clock::rep start = Clock::now().time_since_epoch().count();
                // Published before the first piece, so that StalledSince() can recognise a rewrite
                // that is stuck half way. If a write fails, the thread ends with this value still
                // set, and from 20 ms after it rounds count as stalled.
                rewriteStart = start;
                for (std::size_t at = 0; at < image.size(); at += piece) {
                    if (::pwrite(fd, image.data() + at, std::min(piece, image.size() - at), static_cast<off_t>(at)) < 0)
                        return;
                    std::this_thread::yield(); // a reader may come between two pieces
                }
                const Clock::rep end = Clock::now().time_since_epoch().count();
                // The stall is recorded before rewriteStart is cleared; the other way round, there
                // would be a moment at which StalledSince() finds neither the rewrite under way
                // nor its stall.
                if (Clock::duration(end - start) >= kStall)
                    lastStallEnd = end;
                rewriteStart = kNone;
                // About one pause in a thousand is drawn from up to 300 ms, the others from up to
                // 400 µs, so a run may meet a file in motion or one at rest.
                const bool rest = std::uniform_int_distribution<int>(0, 999)(random) == 0;
                const int pause = std::uniform_int_distribution<int>(0, rest ? 300'000 : 400)(random);
                std::this_thread::sleep_for(std::chrono::microseconds(pause));
            }
        });
    }
    ~CRewriter()
    {
        // The thread uses fd and the atomics until it is joined, so the descriptor is closed last.
        // The flag is looked at only between rewrites: unless a write fails, the image under way
        // is completed first, and the join may have to wait out a long rest.
        stop = true;
        worker.join();
        ::close(fd);
    }

    // Whether a rewrite stalled at some moment since `since`: one that ended stalled since then,
    // or the one under way now, begun a stall's length ago.
    bool StalledSince(Clock::time_point since) const
    {
        const Clock::rep now = Clock::now().time_since_epoch().count();
        // Read before lastStallEnd, the reverse of the worker's order: if this load already sees
        // the rewrite cleared, the later one is sure to see the stall it recorded. With `since` at
        // 100 ms, a rewrite from 90 to 115 ms took 25 ms and ended after `since`, so it counts.
        const Clock::rep underWay = rewriteStart.load();
        return lastStallEnd.load() >= since.time_since_epoch().count() ||
               (underWay != kNone && Clock::duration(now - underWay) >= kStall);
    }

private:
    static constexpr Clock::rep kNone = -1;
    int fd;
    std::atomic<bool> stop{false};
    std::atomic<Clock::rep> rewriteStart{kNone};
    std::atomic<Clock::rep> lastStallEnd{kNone};
    std::thread worker;
};

// The message expected when the input never holds still: it says that the file keeps being
// rewritten while it is read, and asks to try again once the rewriting is done.
std::string ChangingText(const std::string& path) { return path + "\n    は読み込むあいだも書き換えられ続けています。書き換えが済んでから、もう一度やり直してください"; }

TEST_F(SharingTest, InputRewrittenWhileReadIsRefusedOrReadAsOneWholeImage)
{
    const std::vector<MemPoint> points[2] = {MakeNumberedPoints(100), MakeNumberedPoints(40)};
    const Bytes references[2] = {Reference(points[0]), Reference(points[1])};
    const std::string input = WriteMem("in.mem", points[0]);
    const std::string output = dir.File("out.PNT");
    int whole[2] = {0, 0}, refused = 0, stalled = 0;
    {
        const CRewriter rewriter(input, MakeMemImage(points[0]), MakeMemImage(points[1]));
        for (int round = 0; round < kChangingRounds; ++round) {
            const auto start = CRewriter::Clock::now();
            const ChildResult result = Cli({"convert", "-o", output, input});
            if (rewriter.StalledSince(start)) {
                ++stalled;
                continue;
            }
            if (result.exitCode != 0) {
                ASSERT_EQ(Lines(result.err), (std::vector{CliLine(input, ChangingText(input)), NotConvertedLine(input)}));
                ++refused;
                continue;
            }
            const Bytes written = ReadFileBytes(output);
            // Whatever is not the first image is compared with the second, so a mixture matches
            // neither and fails the assertion.
            const int which = SameConversion(written, references[0]) ? 0 : 1;
            ASSERT_TRUE(SameConversion(written, references[which])) << "round " << round << ": a mix of both images";
            ++whole[which];
        }
    }
    // Without this, a test in which every round was refused or stalled would pass having shown
    // nothing.
    EXPECT_GT(whole[0] + whole[1], 0);
    std::printf("figure: input rewritten while read: %d conversions, %d wholly the first image, %d wholly the "
                "second, %d refused as changing, 0 mixed, %d not counted (the rewriter itself stalled)\n",
                kChangingRounds, whole[0], whole[1], refused, stalled);
}

TEST_F(SharingTest, PointDataFileRewrittenWhileInspectedIsRefusedOrReportedAsOneImage)
{
    const std::string images[2] = {dir.File("a.PNT"), dir.File("b.PNT")};
    ASSERT_EQ(Cli({"convert", "-o", images[0], WriteMem("a.mem", MakeNumberedPoints(100))}).exitCode, 0);
    ASSERT_EQ(Cli({"convert", "-o", images[1], WriteMem("b.mem", MakeNumberedPoints(60))}).exitCode, 0);
    const std::string checked = dir.File("checked.PNT");
    std::filesystem::copy_file(images[0], checked);
    // What inspect says of each image, its own name in place of the checked file's.
    std::string reports[2];
    for (int k = 0; k < 2; ++k) {
        std::filesystem::copy_file(images[k], checked, std::filesystem::copy_options::overwrite_existing);
        reports[k] = Cli({"inspect", "--json", checked}).out;
    }
    int same[2] = {0, 0}, refused = 0, stalled = 0;
    {
        const CRewriter rewriter(checked, ReadFileBytes(images[0]), ReadFileBytes(images[1]));
        for (int round = 0; round < kChangingRounds; ++round) {
            const auto start = CRewriter::Clock::now();
            const ChildResult result = Cli({"inspect", "--json", checked});
            if (rewriter.StalledSince(start)) {
                ++stalled;
                continue;
            }
            if (result.exitCode != 0) {
                // Here inspect is expected to print only the line about the file, without the
                // second line that convert adds about the input it did not convert.
                ASSERT_EQ(Lines(result.err), std::vector{CliLine(checked, ChangingText(checked))});
                ++refused;
                continue;
            }
            const int which = result.out == reports[0] ? 0 : 1;
            ASSERT_EQ(result.out, reports[which]) << "round " << round << ": a mix of both images";
            ++same[which];
        }
    }
    EXPECT_GT(same[0] + same[1], 0);
    std::printf("figure: point data file rewritten while inspected: %d runs, %d the first image, %d the second, "
                "%d refused as changing, 0 mixed, %d not counted (the rewriter itself stalled)\n",
                kChangingRounds, same[0], same[1], refused, stalled);
}

// A CSV that another program is still writing, a row at a time with short pauses, the file
// held open for writing throughout, as an export in progress is: converted whole once it is
// complete, or refused as changing, never cut short where it had got to (a CSV cut after a row
// is still a CSV, of fewer points).
TEST_F(SharingTest, InputStillBeingAppendedToIsRefusedOrConvertedWhole)
{
    constexpr int kRows = 60;
    constexpr int kRounds = 20;
    const std::string input = dir.File("export.csv");
    const std::string output = dir.File("export.PNT");
    const std::string header = "name,lat,lon\n";
    int whole = 0, refused = 0, stalled = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::filesystem::remove(output);
        WriteFileBytes(input, Bytes(header.begin(), header.end()));
        const int fd = ::open(input.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        std::atomic<bool> begun{false};
        std::chrono::steady_clock::duration longestPause{};
        std::thread appender([&] {
            auto last = std::chrono::steady_clock::now();
            for (int row = 0; row < kRows; ++row) {
                const std::string line = "P" + std::to_string(row) + ",35." + std::to_string(row) + ",139.5\n";
                (void)!::write(fd, line.data(), line.size());
                begun = true;
                const auto now = std::chrono::steady_clock::now();
                longestPause = std::max(longestPause, now - last);
                last = now;
                std::this_thread::sleep_for(std::chrono::microseconds(300 + 200 * (round % 5)));
            }
        });
        while (!begun.load()) std::this_thread::yield();
        const ChildResult result = Cli({"convert", "--datum", "wgs84", "--first", "250", "-o", output, input});
        appender.join();
        ::close(fd);
        // A pause as long as the reader's settling time leaves a file that looks finished.
        if (longestPause >= std::chrono::milliseconds(20)) {
            ++stalled;
            continue;
        }
        if (result.exitCode != 0) {
            ASSERT_EQ(Lines(result.err), (std::vector{CliLine(input, ChangingText(input)), NotConvertedLine(input)}));
            EXPECT_FALSE(std::filesystem::exists(output));
            ++refused;
            continue;
        }
        ASSERT_EQ(Lines(result.out), std::vector<std::string>{output + " に " + std::to_string(kRows) + " 地点を書き込みました"})
            << "round " << round << ": converted before it was complete";
        ++whole;
    }
    EXPECT_GT(whole + refused, 0);
    std::printf("figure: input appended to while read: %d conversions, %d whole, %d refused as changing, none cut "
                "short, %d not counted (the appender itself stalled)\n",
                kRounds, whole, refused, stalled);
}

} // namespace
} // namespace tavrik::testing

// Conversions killed at random moments over an existing output: the output is always the old
// file or a complete new one, never anything else; SIGINT, SIGTERM and SIGHUP leave no
// temporary, and what SIGKILL leaves the next writer of the output removes.

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "tests/fault/kill_batch.h"

namespace tavrik::testing {
namespace {

constexpr int kKills = 200;
constexpr int kInterrupts = 30;

class KillTest : public KillFixture {};

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

TEST_F(KillTest, KilledConversionsLeaveTheOldOutputOrACompleteNewOne)
{
    const std::string folder = dir.File("out");
    std::filesystem::create_directory(folder);
    const KillBatch batch = RunKillBatch(folder, SIGKILL, kKills);

    // A kill between linking the finished temporary and renaming it may leave it behind,
    // named ".route.PNT.tavrik-XXXXXXXXXXXX.tmp"; the output itself is never touched.
    const std::vector<std::string> leftovers = LeftoverTemporaries(folder);
    EXPECT_EQ(Entries(folder).size(), leftovers.size() + 1); // nothing else but the output
    for (const std::string& name : leftovers) EXPECT_TRUE(name.starts_with(".route.PNT.")) << name;
    // The next writer of the output removes them.
    const ChildResult next = Cli({"convert", "-o", folder + "/route.PNT", dir.File("a.mem")});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(LeftoverTemporaries(folder), std::vector<std::string>{});

    std::printf("figure: SIGKILL: %d runs (%d killed, %d finished first; typical run %.1f ms, last bound %.1f ms), "
                "output old %d times, complete new %d times, otherwise 0; %zu temporaries left, 0 after the next "
                "conversion\n",
                batch.runs, batch.killed, batch.finished, batch.typicalSeconds * 1000, batch.lastBoundSeconds * 1000,
                batch.keptOld, batch.completeNew, leftovers.size());
}

TEST_F(KillTest, InterruptedConversionsLeaveTheOldOutputOrACompleteNewOneAndNoTemporary)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        CTempDir folder;
        const KillBatch batch = RunKillBatch(folder.Path(), signal, kInterrupts);
        EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"route.PNT"});
        std::printf("figure: signal %d: %d runs (%d ended by it, %d finished first), output old %d times, complete "
                    "new %d times, no temporary after any\n",
                    signal, batch.runs, batch.killed, batch.finished, batch.keptOld, batch.completeNew);
    }
}

} // namespace
} // namespace tavrik::testing

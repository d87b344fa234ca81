// The device's memory card: a FAT file system, which has no permission bits, no owners and no
// unnamed files, mounted through FUSE.

#include <csignal>
#include <cstdio>

#include "tests/fault/fat_image.h"
#include "tests/fault/kill_batch.h"

namespace tavrik::testing {
namespace {

constexpr int kReplacements = 10;
constexpr int kKillsOnTheCard = 60;
constexpr int kInterruptsOnTheCard = 20;

// Each test gets its own card image, mounted inside the test folder. Inputs lie in the test folder
// itself and only outputs go to the card.
class FatCardTest : public KillFixture {
protected:
    void SetUp() override
    {
        // Where no such file system can be mounted, the skip keeps the test body from running.
        card = std::make_unique<CFatImage>(dir.File("card.img"), mountPoint);
        if (!card->Mounted()) GTEST_SKIP() << "no FAT file system: " << card->Reason();
    }
    // Runs before the fixture's members are destroyed, so the card is released while the test
    // folder still exists.
    void TearDown() override { card.reset(); }

    const std::string mountPoint = dir.File("card");
    std::unique_ptr<CFatImage> card;
};

TEST_F(FatCardTest, ExistingOutputIsReplacedTenTimesInARow)
{
    // The two point sets differ in size, 100 and 3, so an output left over from the previous round
    // can't pass for the new one.
    const std::vector<MemPoint> points[2] = {MakeNumberedPoints(100), MakeNumberedPoints(3)};
    const std::string inputs[2] = {WriteMem("a.mem", points[0]), WriteMem("b.mem", points[1])};
    const Bytes references[2] = {Reference(points[0]), Reference(points[1])};
    const std::string output = mountPoint + "/ROUTE.PNT";
    for (int k = 0; k < kReplacements; ++k) {
        SCOPED_TRACE("conversion " + std::to_string(k));
        // Even rounds write the first input, odd ones the second: round 0 creates the file and
        // rounds 1 to 9 each replace it with other content.
        const ChildResult result = Cli({"convert", "-o", output, inputs[k % 2]});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, output + " に " + std::to_string(points[k % 2].size()) + " 地点を書き込みました\n");
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(SameConversion(ReadFileBytes(output), references[k % 2]));
        EXPECT_TRUE(Inspects(output));
        // The output must be alone on the card, with no temporary beside it.
        EXPECT_EQ(ListTree(mountPoint).size(), 1u);
    }
}

TEST_F(FatCardTest, TemporariesOfKilledWritersAreRemovedByTheNextWriterAndInterruptsLeaveNone)
{
    const KillBatch killed = RunKillBatch(mountPoint, SIGKILL, kKillsOnTheCard);
    // Counted before the next conversion clears them. The number depends on when the kills land,
    // so it is printed but not checked.
    const std::size_t leftovers = LeftoverTemporaries(mountPoint).size();
    const ChildResult next = Cli({"convert", "-o", mountPoint + "/route.PNT", dir.File("a.mem")});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(LeftoverTemporaries(mountPoint), std::vector<std::string>{});

    const KillBatch interrupted = RunKillBatch(mountPoint, SIGINT, kInterruptsOnTheCard);
    // No cleaning conversion runs between the interrupts and this check, so a temporary still
    // there would count as a second entry.
    EXPECT_EQ(ListTree(mountPoint).size(), 1u);
    std::printf("figure: FAT card: SIGKILL %d runs (%d killed), output old %d, complete new %d, %zu temporaries left, "
                "0 after the next conversion; SIGINT %d runs (%d ended by it), no temporary after any\n",
                killed.runs, killed.killed, killed.keptOld, killed.completeNew, leftovers, interrupted.runs,
                interrupted.killed);
}

} // namespace
} // namespace tavrik::testing

// Eight tavrik-cli processes converting different inputs onto one output path at the same
// moment: afterwards the output is exactly one of the complete results; each of the others
// either finished before or after it or saw the sharing message, and none crashed.

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "tests/fault/cli_fixture.h"

namespace tavrik::testing {
namespace {

constexpr int kRivals = 8;
constexpr int kRounds = 25;

class RivalsTest : public CliFaultTest {};

TEST_F(RivalsTest, EightConvertersOnOneOutputLeaveExactlyOneCompleteResult)
{
    std::vector<std::string> inputs;
    std::vector<Bytes> references;
    for (int r = 0; r < kRivals; ++r) {
        // Rival r converts r + 1 points: every result tells which rival wrote it.
        inputs.push_back(WriteMem("rival" + std::to_string(r) + ".mem", MakeNumberedPoints(r + 1)));
        references.push_back(Reference(MakeNumberedPoints(r + 1)));
    }
    const std::string folder = dir.File("out");
    std::filesystem::create_directory(folder);
    const std::string output = folder + "/shared.PNT";
    ASSERT_EQ(Cli({"convert", "-o", output, inputs[0]}).exitCode, 0);

    int succeeded = 0, refusedForSharing = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // All wait at one gate, opened with a byte for each once every one has started.
        int gate[2];
        ASSERT_EQ(::pipe2(gate, O_CLOEXEC), 0);
        std::vector<std::unique_ptr<CChildProcess>> rivals;
        for (int r = 0; r < kRivals; ++r) {
            ChildOptions options;
            options.startGate = gate[0];
            rivals.push_back(std::make_unique<CChildProcess>(std::vector<std::string>{CliPath(), "convert", "-o", output, inputs[r]},
                                                             options));
        }
        ASSERT_EQ(::write(gate[1], "GGGGGGGG", kRivals), kRivals);
        ::close(gate[0]);
        ::close(gate[1]);

        int winners = 0;
        for (int r = 0; r < kRivals; ++r) {
            SCOPED_TRACE("rival " + std::to_string(r));
            const ChildResult result = rivals[r]->Wait();
            EXPECT_EQ(FaultReport(result), "");
            EXPECT_EQ(result.termSignal, 0);
            if (result.exitCode == 0) {
                ++winners;
                continue;
            }
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(Lines(result.err), (std::vector{CliLine(output, kSharingText), NotConvertedLine(inputs[r])}));
            ++refusedForSharing;
        }
        succeeded += winners;
        EXPECT_GE(winners, 1);

        const Bytes now = ReadFileBytes(output);
        int matches = 0;
        for (const Bytes& reference : references) matches += SameConversion(now, reference) ? 1 : 0;
        EXPECT_EQ(matches, 1) << "the output is not one rival's complete result";
        EXPECT_TRUE(Inspects(output));
        EXPECT_EQ(LeftoverTemporaries(folder), std::vector<std::string>{});
    }
    if (!HasFailure())
        std::printf("figure: 8 rivals: %d rounds, %d processes, %d converted, %d saw the sharing message, 0 crashed; "
                    "the output one complete result every round\n",
                    kRounds, kRounds * kRivals, succeeded, refusedForSharing);
}

} // namespace
} // namespace tavrik::testing

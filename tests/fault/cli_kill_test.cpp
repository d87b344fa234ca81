// Conversions killed with SIGKILL at random moments over an existing output: the output is
// always the old file or a complete new one, never anything else.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "core/point_data_file.h"
#include "tests/fault/cli_fixture.h"

namespace tavrik::testing {
namespace {

constexpr int kKills = 200;

// The seed of the kill moments: TAVRIK_FAULT_SEED repeats a run, otherwise a fresh one.
unsigned KillSeed()
{
    if (const char* seed = std::getenv("TAVRIK_FAULT_SEED")) return static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
    return std::random_device{}();
}

class KillTest : public CliFaultTest {};

TEST_F(KillTest, KilledConversionsLeaveTheOldOutputOrACompleteNewOne)
{
    // Two inputs: each run converts the one the output does not hold, so that old and new differ.
    const std::vector<MemPoint> points[2] = {MakeNumberedPoints(100), MakeNumberedPoints(3)};
    const std::string inputs[2] = {WriteMem("a.mem", points[0]), WriteMem("b.mem", points[1])};
    const Bytes references[2] = {Reference(points[0]), Reference(points[1])};
    const std::string folder = dir.File("out");
    std::filesystem::create_directory(folder);
    const std::string output = folder + "/route.PNT";

    // How long one conversion takes here: the first bound of the kill moments.
    std::vector<double> durations;
    for (int k = 0; k < 7; ++k) {
        const ChildResult result = Cli({"convert", "-o", output, inputs[k % 2]});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        durations.push_back(result.seconds);
    }
    std::sort(durations.begin(), durations.end());
    const double typical = durations[durations.size() / 2];
    ASSERT_EQ(LeftoverTemporaries(folder), std::vector<std::string>{});

    const unsigned seed = KillSeed();
    SCOPED_TRACE("TAVRIK_FAULT_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    // Kills fall anywhere between the start and a bound that follows how long runs take: it
    // shrinks when a run finished before its kill and grows when one was killed, so that most
    // runs are killed, at every stage of their work.
    double bound = typical;

    int killed = 0, finished = 0, keptOld = 0, completeNew = 0;
    Bytes current = ReadFileBytes(output);
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        const int which = SameConversion(current, references[0]) ? 1 : 0;
        CChildProcess child({CliPath(), "convert", "-o", output, inputs[which]});
        std::this_thread::sleep_for(std::chrono::duration<double>(std::uniform_real_distribution<double>(0, bound)(random)));
        child.Kill(SIGKILL);
        const ChildResult result = child.Wait();
        ASSERT_EQ(FaultReport(result), "");
        if (result.termSignal == SIGKILL) {
            ++killed;
            bound *= 1.02;
        } else {
            ASSERT_EQ(result.exitCode, 0) << result.err;
            ++finished;
            bound *= 0.9;
        }

        const Bytes now = ReadFileBytes(output);
        if (now == current) {
            ASSERT_EQ(result.termSignal, SIGKILL) << "a finished conversion left the old output";
            ++keptOld;
        } else {
            ASSERT_TRUE(SameConversion(now, references[which])) << "the output is neither the old file nor the new one";
            ASSERT_TRUE(Inspects(output));
            ++completeNew;
        }
        current = now;
    }

    // A kill between creating the temporary and renaming it leaves the temporary behind, in the
    // output's folder, named ".route.PNT.XXXXXX.tmp"; the output itself is never touched.
    const std::vector<std::string> leftovers = LeftoverTemporaries(folder);
    const std::vector<std::string> others = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
        return names;
    }();
    EXPECT_EQ(others.size(), leftovers.size() + 1); // nothing else but the output
    for (const std::string& name : leftovers) EXPECT_TRUE(name.starts_with(".route.PNT.")) << name;

    std::printf("figure: SIGKILL: %d runs (%d killed, %d finished first; typical run %.1f ms, last bound %.1f ms), "
                "output old %d times, complete new %d times, otherwise 0; %zu temporaries left in the output's folder\n",
                kKills, killed, finished, typical * 1000, bound * 1000, keptOld, completeNew, leftovers.size());
}

} // namespace
} // namespace tavrik::testing

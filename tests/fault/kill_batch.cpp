#include "tests/fault/kill_batch.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <thread>

namespace tavrik::testing {

namespace {

// The seed of the kill moments: TAVRIK_FAULT_SEED repeats a run, otherwise a fresh one.
unsigned KillSeed()
{
    if (const char* seed = std::getenv("TAVRIK_FAULT_SEED")) return static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
    return std::random_device{}();
}

} // namespace

KillBatch KillFixture::RunKillBatch(const std::string& folder, int signal, int runs)
{
    KillBatch batch;
    batch.runs = runs;
    // Two inputs: each run converts the one the output does not hold, so that old and new differ.
    const std::vector<MemPoint> points[2] = {MakeNumberedPoints(100), MakeNumberedPoints(3)};
    const std::string inputs[2] = {WriteMem("a.mem", points[0]), WriteMem("b.mem", points[1])};
    const Bytes references[2] = {Reference(points[0]), Reference(points[1])};
    const std::string output = folder + "/route.PNT";

    // How long one conversion takes here: the first bound of the kill moments.
    std::vector<double> durations;
    for (int k = 0; k < 7; ++k) {
        const ChildResult result = Cli({"convert", "-o", output, inputs[k % 2]});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        durations.push_back(result.seconds);
    }
    std::sort(durations.begin(), durations.end());
    batch.typicalSeconds = durations[durations.size() / 2];
    EXPECT_EQ(LeftoverTemporaries(folder), std::vector<std::string>{});

    batch.seed = KillSeed();
    SCOPED_TRACE("TAVRIK_FAULT_SEED=" + std::to_string(batch.seed));
    std::mt19937 random(batch.seed);
    // Kills fall anywhere between the start and a bound that follows how long runs take: it
    // shrinks when a run finished before its kill and grows when one was killed, so that most
    // runs are killed, at every stage of their work.
    double bound = batch.typicalSeconds;
    Bytes current = ReadFileBytes(output);
    for (int k = 0; k < runs; ++k) {
        SCOPED_TRACE("run " + std::to_string(k));
        const int which = SameConversion(current, references[0]) ? 1 : 0;
        CChildProcess child({CliPath(), "convert", "-o", output, inputs[which]});
        std::this_thread::sleep_for(std::chrono::duration<double>(std::uniform_real_distribution<double>(0, bound)(random)));
        child.Kill(signal);
        const ChildResult result = child.Wait();
        EXPECT_EQ(FaultReport(result), "");
        if (result.termSignal == signal) {
            ++batch.killed;
            bound *= 1.02;
        } else {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            if (result.exitCode != 0) break;
            ++batch.finished;
            bound *= 0.9;
        }

        const Bytes now = ReadFileBytes(output);
        if (now == current) {
            EXPECT_EQ(result.termSignal, signal) << "a finished conversion left the old output";
            ++batch.keptOld;
        } else {
            EXPECT_TRUE(SameConversion(now, references[which])) << "the output is neither the old file nor the new one";
            EXPECT_TRUE(Inspects(output));
            ++batch.completeNew;
        }
        if (signal != SIGKILL) {
            EXPECT_EQ(LeftoverTemporaries(folder), std::vector<std::string>{});
        }
        if (::testing::Test::HasFailure()) break;
        current = now;
    }
    batch.lastBoundSeconds = bound;
    return batch;
}

} // namespace tavrik::testing

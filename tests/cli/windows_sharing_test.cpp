// Many tavrik-cli.exe at once on one input: readers share it, none fails for another.
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik {
namespace {

// Runs every command line at the same moment and gives the results in their order.
std::vector<testing::CliResult> RunAtOnce(const std::vector<std::vector<std::string>>& commands,
                                          const std::string& folder)
{
    std::vector<testing::CliResult> results(commands.size());
    std::vector<std::thread> runs;
    for (std::size_t k = 0; k < commands.size(); ++k)
        runs.emplace_back([&, k] { results[k] = testing::RunCli(commands[k], folder); });
    for (std::thread& run : runs) run.join();
    return results;
}

TEST(ParallelRunsTest, ListsAndConversionsOfOneInputAtOnceAllSucceed)
{
    testing::CTempDir dir;
    testing::WriteFileBytes(dir.File("in.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(3)));
    std::vector<std::vector<std::string>> commands;
    for (int k = 0; k < 24; ++k) commands.push_back({"list", "in.mem"});
    for (int k = 0; k < 12; ++k) commands.push_back({"convert", "-o", "out" + std::to_string(k) + ".PNT", "in.mem"});
    const std::vector<testing::CliResult> results = RunAtOnce(commands, dir.Path());
    int listed = 0;
    int converted = 0;
    for (std::size_t k = 0; k < results.size(); ++k) {
        SCOPED_TRACE(commands[k][0] + " " + std::to_string(k));
        EXPECT_EQ(results[k].exitCode, 0) << results[k].err;
        if (results[k].exitCode == 0) ++(k < 24 ? listed : converted);
    }
    EXPECT_EQ(listed, 24);
    EXPECT_EQ(converted, 12);
}

} // namespace
} // namespace tavrik

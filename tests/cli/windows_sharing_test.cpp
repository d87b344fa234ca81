// Many tavrik-cli.exe at once on one input: readers share it, none fails for another; one
// killed while it waits for another program to let go of its output leaves no temporary; and
// conversions killed at random moments never leave the output anything but old or new.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <thread>
#include <vector>
#include <windows.h>

#include "platform/win32/wide_text.h"

#include "tests/cli/cli_runner.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/same_conversion.h"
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

// The names in `folder` that have the form of a temporary of ours.
std::vector<std::string> TemporariesIn(const testing::CTempDir& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : folder.List())
        if (name.starts_with(".") && name.ends_with(".tmp")) found.push_back(name);
    return found;
}

TEST(KilledWriterTest, AWriterKilledBeforeItsRenameLeavesNoTemporary)
{
    testing::CTempDir dir;
    const std::vector<std::uint8_t> old(100, 0xEE);
    testing::WriteFileBytes(dir.File("in.mem"), testing::MakeMemImage(testing::MakeNumberedPoints(3)));
    testing::WriteFileBytes(dir.File("out.PNT"), old);
    // Held as a virus scanner holds a file: the program writes its temporary, then waits for
    // the rename, and is killed while it waits.
    const HANDLE scanner = ::CreateFileW(win32::Utf8ToWide(dir.File("out.PNT")).c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(scanner, INVALID_HANDLE_VALUE);
    std::wstring commandLine = L"\"" + win32::Utf8ToWide(TAVRIK_CLI_PATH) + L"\" convert -o out.PNT in.mem";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const std::wstring startIn = win32::Utf8ToWide(dir.Path());
    ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                 startIn.c_str(), &startup, &process));
    bool seen = false;
    for (int k = 0; k < 500 && !seen; ++k) {
        seen = !TemporariesIn(dir).empty();
        if (!seen) ::Sleep(2);
    }
    EXPECT_TRUE(seen) << "the program made no temporary";
    // Past its writing and into the wait for the rename, which lasts about a second.
    ::Sleep(200);
    ::TerminateProcess(process.hProcess, 9);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    ::CloseHandle(scanner);
    // The system closes a killed program's handles a moment after its end is signalled.
    for (int k = 0; k < 100 && !TemporariesIn(dir).empty(); ++k) ::Sleep(20);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"in.mem", "out.PNT"}));
    EXPECT_EQ(testing::ReadFileBytes(dir.File("out.PNT")), old);
}

// tavrik-cli.exe converting `input` onto `output` in `folder`, its streams on NUL, ended at once
// by TerminateProcess after `milliseconds`, as the Task Manager or a logoff ends a program. True
// when it was killed, false when it had finished first (with its exit code in `exitCode`).
bool KilledAfter(double milliseconds, const std::string& input, const std::string& folder, DWORD& exitCode)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                     OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    std::wstring commandLine = L"\"" + win32::Utf8ToWide(TAVRIK_CLI_PATH) + L"\" convert -o route.PNT \"" +
                               win32::Utf8ToWide(input) + L"\"";
    PROCESS_INFORMATION process{};
    const std::wstring startIn = win32::Utf8ToWide(folder);
    // No console of its own: Wine keeps the console host of a killed program running.
    const bool started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                                          nullptr, startIn.c_str(), &startup, &process);
    ::CloseHandle(nul);
    if (!started) {
        exitCode = static_cast<DWORD>(-1);
        return false;
    }
    ::Sleep(static_cast<DWORD>(milliseconds));
    constexpr DWORD kKilled = 0xDEAD;
    ::TerminateProcess(process.hProcess, kKilled);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return exitCode == kKilled;
}

// Killed at random moments over an existing output, the program leaves it the old file or a
// complete new one, every time. The temporary is marked for removal but in two instants (made
// and not yet marked; the mark taken off for the rename): a kill there leaves it, and the next
// conversion of that output removes it.
TEST(KilledWriterTest, KilledConversionsLeaveTheOldOutputOrACompleteNewOneAndTheNextRemovesWhatTheyLeft)
{
    constexpr int kKills = 200;
    testing::CTempDir dir;
    const std::string inputs[2] = {dir.File("a.mem"), dir.File("b.mem")};
    testing::WriteFileBytes(inputs[0], testing::MakeMemImage(testing::MakeNumberedPoints(100)));
    testing::WriteFileBytes(inputs[1], testing::MakeMemImage(testing::MakeNumberedPoints(3)));
    testing::CTempDir folder;
    const std::string output = folder.File("route.PNT");
    // The references, and how long one conversion takes here: the first bound of the kill moments.
    std::vector<std::uint8_t> references[2];
    std::vector<DWORD> durations;
    for (int k = 0; k < 6; ++k) {
        const DWORD start = ::GetTickCount();
        const testing::CliResult result = testing::RunCli({"convert", "-o", output, inputs[k % 2]}, dir.Path());
        durations.push_back(::GetTickCount() - start);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        references[k % 2] = testing::ReadFileBytes(output);
    }
    std::sort(durations.begin(), durations.end());
    double bound = durations[durations.size() / 2];

    const char* seedText = std::getenv("TAVRIK_FAULT_SEED");
    const unsigned seed =
        seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("TAVRIK_FAULT_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    int killed = 0;
    int keptOld = 0;
    int completeNew = 0;
    std::vector<std::size_t> leftSizes; // of each temporary a kill left
    std::set<std::string> previous;
    std::vector<std::uint8_t> current = testing::ReadFileBytes(output);
    for (int k = 0; k < kKills && !::testing::Test::HasFailure(); ++k) {
        SCOPED_TRACE("run " + std::to_string(k));
        const int which = testing::SameConversion(current, references[0]) ? 1 : 0;
        DWORD exitCode = 0;
        // The bound shrinks when a run finished before its kill and grows when one was killed,
        // so that most runs are killed, at every stage of their work.
        const bool wasKilled = KilledAfter(std::uniform_real_distribution<double>(0, bound)(random), inputs[which],
                                           folder.Path(), exitCode);
        if (wasKilled) {
            ++killed;
            bound *= 1.02;
        } else {
            ASSERT_EQ(exitCode, 0u);
            bound *= 0.9;
        }
        // The system closes a killed program's handles, and so removes a marked temporary, a
        // moment after its end is signalled.
        for (int wait = 0; wait < 50 && folder.List().size() > 1; ++wait) ::Sleep(20);
        std::set<std::string> temporaries;
        for (const std::string& name : folder.List()) {
            if (name == "route.PNT") continue;
            EXPECT_TRUE(name.starts_with(".route.PNT.tavrik-") && name.ends_with(".tmp")) << name;
            temporaries.insert(name);
            if (!previous.contains(name)) leftSizes.push_back(testing::ReadFileBytes(folder.File(name)).size());
        }
        // A run that finished removed what earlier kills had left, before it made its own.
        if (!wasKilled) {
            EXPECT_TRUE(temporaries.empty());
        }
        previous = std::move(temporaries);
        const std::vector<std::uint8_t> now = testing::ReadFileBytes(output);
        if (now == current) {
            ++keptOld;
        } else {
            EXPECT_TRUE(testing::SameConversion(now, references[which])) << "neither the old output nor the new one";
            ++completeNew;
        }
        current = now;
    }
    const testing::CliResult next = testing::RunCli({"convert", "-o", output, inputs[0]}, dir.Path());
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(folder.List(), std::vector<std::string>{"route.PNT"});
    std::string sizes;
    for (const std::size_t size : leftSizes) sizes += (sizes.empty() ? " (" : ", ") + std::to_string(size);
    std::printf("figure: TerminateProcess: %d runs, %d killed; output old %d times, complete new %d times, otherwise "
                "0; %zu kills left a temporary%s%s, removed by the next conversion that got so far\n",
                kKills, killed, keptOld, completeNew, leftSizes.size(), sizes.c_str(), sizes.empty() ? "" : " bytes)");
}

} // namespace
} // namespace tavrik

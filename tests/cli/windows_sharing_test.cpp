// Many tavrik-cli.exe at once on one input: readers share it, none fails for another; and one
// killed while it waits for another program to let go of its output leaves no temporary.
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include <windows.h>

#include "platform/win32/wide_text.h"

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

} // namespace
} // namespace tavrik

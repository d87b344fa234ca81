// The installed window program answers like a Linux program: --help (naming the map files it
// opens) and --version print and exit 0 without a display; without a display to open its window on it says so in one line
// and ends with exit status 1, not an abort.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/formats/format_table.h"
#include "tests/install/install_paths.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {
namespace {

using ::testing::StartsWith;

// The program run with no display of any kind; standard error into `err`.
CommandResult RunWithoutDisplay(const std::string& environment, const std::string& arguments,
                                const CTempDir& dir)
{
    return RunCommand("cd " + ShellQuote(dir.Path()) + " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                      environment + " " + ShellQuote(kTavrikPath) + " " + arguments + " 2>" +
                      ShellQuote(dir.File("err")) + "; echo \"exit $?\"; cat " + ShellQuote(dir.File("err")));
}

TEST(WindowProgram, PrintsItsUsageAndVersionWithoutADisplay)
{
    CTempDir dir;
    const CommandResult help = RunWithoutDisplay("", "--help", dir);
    EXPECT_THAT(help.output, StartsWith("使い方: tavrik [入力ファイル.mem | 地図ファイル]\n"));
    EXPECT_THAT(help.output, ::testing::HasSubstr("tavrik --version  バージョンを表示します。\n"));
    // The map files it opens, each by its name and extensions, as the table of formats has them
    // (compared without spaces and line breaks, wherever the help broke its lines).
    const auto squeezed = [](std::string text) {
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
        return text;
    };
    for (const FormatRow& row : FormatTable()) {
        if (row.kind != FormatKind::map) continue;
        const std::string own = row.extensions.empty() ? "" : " (" + std::string(row.extensions.front());
        EXPECT_THAT(squeezed(help.output), ::testing::HasSubstr(squeezed(std::string(row.name) + own)));
        for (const std::string_view extension : row.sharedExtensions)
            EXPECT_THAT(squeezed(help.output), ::testing::HasSubstr(squeezed(std::string(extension) + " は中身が " + std::string(row.name))));
    }
    EXPECT_THAT(help.output, ::testing::EndsWith("exit 0\n"));

    const CommandResult version = RunWithoutDisplay("", "--version", dir);
    EXPECT_EQ(version.output, "tavrik " + kVersion + "\nCopyright (c) 2026 The Tavrik authors\nMIT License\nexit 0\n");
}

struct NoDisplayCase {
    const char* name;
    const char* environment;
    const char* arguments;
};

class WindowProgramWithoutDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(WindowProgramWithoutDisplay, SaysSoInOneLineAndExitsWithOne)
{
    CTempDir dir;
    const CommandResult r = RunWithoutDisplay(GetParam().environment, GetParam().arguments, dir);
    EXPECT_EQ(r.output, "exit 1\ntavrik: 画面に接続できないため、ウィンドウを開けません "
                        "(DISPLAY または WAYLAND_DISPLAY を確かめてください)\n");
}

INSTANTIATE_TEST_SUITE_P(
    Environments, WindowProgramWithoutDisplay,
    ::testing::Values(NoDisplayCase{"NothingSet", "", ""}, NoDisplayCase{"WithAPathToOpen", "", "sample.mem"},
                      NoDisplayCase{"WithTheWindowsOwnCommandLine", "", "--help extra"},
                      NoDisplayCase{"DisplayNobodyServes", "DISPLAY=:97", ""},
                      NoDisplayCase{"WaylandNobodyServes", "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=none", ""}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrik::testing

// The built manual pages as `man` shows them: no formatter warnings, and the tavrik-cli page
// documents every option and command its --help names.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/install/cli_help.h"
#include "tests/install/install_paths.h"
#include "tests/support/command_output.h"

namespace tavrik::testing {
namespace {

struct Rendered {
    int exitCode = -1;
    std::string text;
    std::string warnings;
};

// The page rendered by man-db with every groff warning on, in a UTF-8 locale (the pages quote
// the program's Japanese texts), at a fixed width.
Rendered RenderManPage(const std::string& page)
{
    const CScratchFile warnings(".txt");
    const CommandResult r = RunCommand("LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -l " +
                                       ShellQuote(kManPageDir + "/" + page) + " 2>" + ShellQuote(warnings.Path()));
    Rendered rendered{r.exitCode, r.output, {}};
    rendered.warnings = RunCommand("cat " + ShellQuote(warnings.Path())).output;
    return rendered;
}

class ManPage : public ::testing::TestWithParam<const char*> {};

TEST_P(ManPage, RendersWithoutWarningsAndCarriesTheVersion)
{
    ASSERT_TRUE(HasProgram("man")) << "man is missing; run scripts/install-deps.sh";
    const Rendered page = RenderManPage(std::string(GetParam()) + ".1.gz");
    EXPECT_EQ(page.exitCode, 0);
    EXPECT_EQ(page.warnings, "");
    EXPECT_THAT(page.text, ::testing::HasSubstr("NAME"));
    EXPECT_THAT(page.text, ::testing::HasSubstr("Tavrik " + kVersion));
    EXPECT_THAT(page.text, ::testing::Not(::testing::HasSubstr("@VERSION@")));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ManPage, ::testing::Values("tavrik-cli", "tavrik"),
                         [](const auto& info) { return std::string(info.param) == "tavrik" ? "Window" : "Cli"; });

TEST(CliManPage, DocumentsEveryCommandAndOptionOfTheHelp)
{
    const HelpOptions help = ParseHelpOptions(TavrikCliHelp());
    ASSERT_FALSE(help.byCommand.empty()) << "no usage lines found in --help";
    // Rendered without hyphenation so that a long option is never split over two lines.
    const CommandResult page = RunCommand("LC_ALL=C.UTF-8 MANWIDTH=200 man --nh --nj -l " +
                                          ShellQuote(kManPageDir + "/tavrik-cli.1.gz") + " 2>/dev/null");
    ASSERT_EQ(page.exitCode, 0);
    for (const auto& [command, options] : help.byCommand)
        EXPECT_THAT(page.output, ::testing::HasSubstr("tavrik-cli " + command)) << command;
    for (const std::string& option : help.all)
        EXPECT_THAT(page.output, ::testing::ContainsRegex("(^|[^-a-z])" + option + "([^-a-z]|$)")) << option;
}

} // namespace
} // namespace tavrik::testing

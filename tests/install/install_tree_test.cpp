// `cmake --install` of the build under test into a fresh prefix, as a user or a package
// build does it.
#include <filesystem>
#include <string>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/install/install_paths.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {
namespace {

namespace fs = std::filesystem;

// GoogleTest makes a new fixture object for each test, so each one installs into its own prefix
// and finds nothing left over from another.
class InstalledTree : public ::testing::Test {
protected:
    // Returns void because ASSERT_EQ needs that; the options go to the shell unquoted, so they may
    // be several words or none.
    void Install(const std::string& options)
    {
        const CommandResult r = RunCommand(ShellQuote(kCMakeCommand) + " --install " + ShellQuote(kBuildDir) +
                                           " --prefix " + ShellQuote(prefix.Path()) + " " + options + " 2>&1");
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }

    std::string At(const std::string& relative) const { return prefix.File(relative); }

    CTempDir prefix;
};

TEST_F(InstalledTree, HoldsProgramsPagesCompletionIconsAndMetadata)
{
    Install("");
    for (const std::string& file : InstalledFiles())
        EXPECT_TRUE(fs::is_regular_file(At(file))) << file << " is not installed";
    const CommandResult version = RunCommand(ShellQuote(At("bin/tavrik-cli")) + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "tavrik-cli " + kVersion + "\nCopyright (c) 2026 The Tavrik authors\nMIT License\n");
    // Runs inside the prefix so that x.mem is written there. The sample maker is started by its
    // path, not through python3, so it must be installed as executable. The && chain passes on the
    // exit code of the first step that fails.
    const CommandResult sample = RunCommand("cd " + ShellQuote(prefix.Path()) + " && " +
                                            ShellQuote(At("share/doc/tavrik/examples/make-sample.py")) + " x.mem && " +
                                            ShellQuote(At("bin/tavrik-cli")) + " convert x.mem");
    EXPECT_EQ(sample.exitCode, 0) << "the installed sample maker and converter do not work together";
}

TEST_F(InstalledTree, SampleMakerGivesItsFileTheModeTheUmaskLeaves)
{
    Install("");
    // A new file normally gets 0666 less the bits of the umask: 022 leaves 0644, 077 leaves 0600
    // and 002 leaves 0664. Three values are needed because a fixed mode could match one of them by
    // chance.
    for (const auto& [umask, mode] : {std::pair{"022", fs::perms(0644)}, std::pair{"077", fs::perms(0600)},
                                      std::pair{"002", fs::perms(0664)}}) {
        // Each umask gets a file name of its own, since rewriting an existing file would keep the
        // mode it already has.
        const std::string sample = prefix.File(std::string("sample-") + umask + ".mem");
        // The umask is set in the command's own shell, so the test process keeps its own.
        const CommandResult r = RunCommand("cd " + ShellQuote(prefix.Path()) + " && umask " + umask + " && " +
                                           ShellQuote(At("share/doc/tavrik/examples/make-sample.py")) + " " +
                                           ShellQuote(sample) + " >/dev/null");
        ASSERT_EQ(r.exitCode, 0) << umask;
        EXPECT_EQ(fs::status(sample).permissions(), mode) << "umask " << umask;
    }
}

TEST_F(InstalledTree, WithStripHoldsStrippedPrograms)
{
    // Here CMake strips the programs while installing, so the build under test may itself carry
    // symbols.
    Install("--strip");
    for (const std::string& program : kInstalledPrograms) EXPECT_TRUE(IsStripped(At(program))) << program;
}

} // namespace
} // namespace tavrik::testing

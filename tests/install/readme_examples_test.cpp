// Every console example of the README runs as written against the installed programs: the
// package unpacked into a temporary root stands for /usr, and the blocks run one after the
// other in one temporary folder, as a reader who copies them would. What a block shows after a
// command is what the command prints (standard output and error together); the times of a
// conversion are compared as a pattern, and a line "  ..." stands for any lines.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/install/install_paths.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {
namespace {

namespace fs = std::filesystem;

struct ConsoleStep {
    std::string command;
    std::vector<std::string> expected;
    int line = 0; // in README.md
};

std::vector<ConsoleStep> ReadConsoleSteps(const std::string& path)
{
    std::ifstream readme(path);
    std::vector<ConsoleStep> steps;
    bool inConsole = false;
    int number = 0;
    for (std::string line; std::getline(readme, line);) {
        ++number;
        if (!inConsole) {
            inConsole = line == "```console";
            continue;
        }
        if (line == "```") inConsole = false;
        else if (line.starts_with("$ ")) steps.push_back({line.substr(2), {}, number});
        else if (!steps.empty()) steps.back().expected.push_back(line);
    }
    return steps;
}

// Dates and times of a conversion, which differ from run to run.
std::string WithoutTimes(const std::string& line)
{
    static const std::regex time(R"(\d{4}-\d\d-\d\d[ T]\d\d:\d\d:\d\d)");
    return std::regex_replace(line, time, "TIME");
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// True when `actual` is `expected`, where an expected line "  ..." matches any lines.
bool Matches(const std::vector<std::string>& expected, std::size_t e, const std::vector<std::string>& actual,
             std::size_t a)
{
    if (e == expected.size()) return a == actual.size();
    if (expected[e] == "  ...") {
        for (std::size_t skip = a; skip <= actual.size(); ++skip)
            if (Matches(expected, e + 1, actual, skip)) return true;
        return false;
    }
    return a < actual.size() && WithoutTimes(expected[e]) == WithoutTimes(actual[a]) &&
           Matches(expected, e + 1, actual, a + 1);
}

class ReadmeExamples : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string package;
        for (const auto& entry : fs::directory_iterator(TAVRIK_PACKAGE_DIR))
            if (entry.path().extension() == ".deb") package = entry.path().string();
        ASSERT_FALSE(package.empty()) << "no package in " << TAVRIK_PACKAGE_DIR;
        const CommandResult r = RunCommand("dpkg-deb -x " + ShellQuote(package) + " " + ShellQuote(root.Path()) + " 2>&1");
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }

    // The command as written, with /usr/ meaning the unpacked package and its programs first
    // on the PATH.
    CommandResult Run(std::string command) const
    {
        const std::string usr = root.Path() + "/usr/";
        for (std::size_t at = command.find("/usr/"); at != std::string::npos; at = command.find("/usr/", at + usr.size()))
            command.replace(at, 5, usr);
        return RunCommand("cd " + ShellQuote(folder.Path()) + " && PATH=" + ShellQuote(root.File("usr/bin")) +
                          ":\"$PATH\" && export PATH && {\n" + command + "\n} 2>&1");
    }

    CTempDir root;
    CTempDir folder;
};

TEST_F(ReadmeExamples, RunAsWrittenAgainstTheInstalledProgramsAndPrintWhatTheyShow)
{
    const std::vector<ConsoleStep> steps = ReadConsoleSteps(kSourceDir + "/README.md");
    ASSERT_GE(steps.size(), 3u) << "the README's console blocks were not found";
    for (const ConsoleStep& step : steps) {
        const CommandResult r = Run(step.command);
        ASSERT_TRUE(r.started) << step.command;
        const std::vector<std::string> actual = Lines(r.output);
        std::string expected;
        for (const std::string& line : step.expected) expected += line + "\n";
        EXPECT_TRUE(Matches(step.expected, 0, actual, 0))
            << "README.md:" << step.line << ": $ " << step.command << "\nshows:\n" << expected << "prints:\n" << r.output;
    }
}

} // namespace
} // namespace tavrik::testing

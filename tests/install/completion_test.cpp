// The bash completion of tavrik-cli as bash runs it: loaded from the file that is installed,
// the function found through `complete -p`, called with the words of a command line.
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/install/cli_help.h"
#include "tests/install/install_paths.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {
namespace {

using ::testing::IsSupersetOf;
using ::testing::UnorderedElementsAreArray;

// kSourceDir is an inline variable of the included header, so it is initialized before this one.
const std::string kCompletionScript = kSourceDir + "/dist/completion/tavrik-cli";

// The candidates bash's completion offers for `words` (the program's path first, the word
// being completed last), run in `folder`.
std::vector<std::string> Complete(const std::vector<std::string>& words, const std::string& folder = ".")
{
    // The script plays bash's part in a completion. The " bash " after it becomes $0, so the
    // completion file is $1, and after the shift only the words remain; the last one, at index $#
    // - 1, is the word to complete. The two expansions cut the function's name out of what
    // `complete -p` prints: the text after "-F " up to the next space. As bash does, the function
    // gets the program, the current word and the previous word. Exit code 3 means the file did not
    // load, 4 that it registered nothing for tavrik-cli.
    std::string command = "cd " + ShellQuote(folder) + " && bash --norc --noprofile -c " +
                          ShellQuote(R"(source "$1" || exit 3; shift
spec=$(complete -p tavrik-cli) || exit 4
function=${spec##*-F }; function=${function%% *}
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
"$function" tavrik-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}")") +
                          " bash " + ShellQuote(kCompletionScript);
    for (const std::string& w : words) command += " " + ShellQuote(w);
    // Error output joins the candidates, so a message the completion prints makes an exact
    // comparison fail instead of passing unseen.
    const CommandResult r = RunCommand(command + " 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> candidates;
    std::string line;
    for (char c : r.output) {
        if (c == '\n') {
            // With an empty COMPREPLY, printf still prints one newline; dropping empty lines turns
            // that into no candidates. Splitting at newlines alone keeps "sub dir" in one piece.
            if (!line.empty()) candidates.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return candidates;
}

TEST(Completion, CompletesConvertDashVToVoice)
{
    EXPECT_THAT(Complete({kTavrikCliPath, "convert", "--v"}), UnorderedElementsAreArray({"--voice"}));
}

// One command line and the full set of candidates it must give, in any order; the name becomes the
// last part of the test's name, so it must be unique and alphanumeric.
struct CompletionCase {
    const char* name;
    std::vector<std::string> words; // after the program
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CompletionCase.
void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }

class CompletionOf : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(CompletionOf, OffersExactlyTheFittingWords)
{
    std::vector<std::string> words{kTavrikCliPath};
    words.insert(words.end(), GetParam().words.begin(), GetParam().words.end());
    EXPECT_THAT(Complete(words), UnorderedElementsAreArray(GetParam().expected));
}

// An empty last word asks for everything that fits at that place, and an empty expected list means
// that nothing may be offered. In VoiceRowIndex the word "1" fits 1 itself and 10 to 16.
INSTANTIATE_TEST_SUITE_P(
    Words, CompletionOf,
    ::testing::Values(
        CompletionCase{"Commands", {""}, {"convert", "list", "inspect", "voices", "-h", "--help", "--version"}},
        CompletionCase{"CommandPrefix", {"in"}, {"inspect"}},
        CompletionCase{"VoiceTextFromThePrograms", {"convert", "--voice", "ファ"}, {"ファンファーレ"}},
        CompletionCase{"VoiceTextsSharingAPrefix", {"convert", "--icon", "12", "--voice", "まもなく恋"}, {"まもなく恋人宅です"}},
        CompletionCase{"VoiceRowIndex", {"convert", "--voice", "1"}, {"1", "10", "11", "12", "13", "14", "15", "16"}},
        CompletionCase{"Datums", {"list", "--gpx", "--datum", ""}, {"tokyo", "wgs84"}},
        CompletionCase{"InspectOption", {"inspect", "--j"}, {"--json"}},
        CompletionCase{"NoValueForAnIconNumber", {"convert", "--icon", ""}, {}},
        CompletionCase{"VoicesTakesNoFile", {"voices", ""}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Completes in a folder of its own, because file candidates depend on what the current folder
// holds. The names mix upper and lower case, and "mem", "x.mem.bak" and "notes.txt" are there to
// be left out by every test.
class CompletionOfFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.mem", "B.MEM", "c.PNT", "d.pnt", "e.Gpx", "f.geojson", "notes.txt", "mem", "x.mem.bak"})
            WriteFileBytes(folder.File(name), {});
        ASSERT_EQ(RunCommand("mkdir " + ShellQuote(folder.File("sub dir"))).exitCode, 0);
    }

    std::vector<std::string> CompleteIn(std::vector<std::string> words)
    {
        words.insert(words.begin(), kTavrikCliPath);
        return Complete(words, folder.Path());
    }

    CTempDir folder;
};

TEST_F(CompletionOfFiles, ListOffersMemoryPointFilesInAnyCaseAndFolders)
{
    EXPECT_THAT(CompleteIn({"list", ""}), UnorderedElementsAreArray({"a.mem", "B.MEM", "sub dir"}));
}

TEST_F(CompletionOfFiles, InspectOffersPointDataFilesInAnyCaseAndFolders)
{
    EXPECT_THAT(CompleteIn({"inspect", "--json", ""}), UnorderedElementsAreArray({"c.PNT", "d.pnt", "sub dir"}));
}

TEST_F(CompletionOfFiles, ConvertOffersEveryInputFormatAndItsOutputOnlyPointDataFiles)
{
    EXPECT_THAT(CompleteIn({"convert", ""}),
                UnorderedElementsAreArray({"a.mem", "B.MEM", "c.PNT", "d.pnt", "e.Gpx", "f.geojson", "sub dir"}));
    // The word after -o is the output, so the .mem, .gpx and .geojson files offered as input must
    // be gone here.
    EXPECT_THAT(CompleteIn({"convert", "-o", ""}), UnorderedElementsAreArray({"c.PNT", "d.pnt", "sub dir"}));
}

TEST(Completion, OffersEveryOptionTheHelpListsForEachCommand)
{
    const HelpOptions help = ParseHelpOptions(TavrikCliHelp());
    ASSERT_FALSE(help.byCommand.empty()) << "no usage lines found in --help";
    for (const auto& [command, options] : help.byCommand) {
        // A superset of nothing would always match, so running the completion would check nothing.
        if (options.empty()) continue;
        std::vector<std::string> words{kTavrikCliPath};
        // The key "" holds the program's own options, so there the "-" follows the program
        // directly.
        if (!command.empty()) words.push_back(command);
        words.push_back("-");
        // The completion may offer more than the usage lines name, but not less.
        EXPECT_THAT(Complete(words), IsSupersetOf(options)) << "command '" << command << "'";
    }
}

} // namespace
} // namespace tavrik::testing

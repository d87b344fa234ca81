// The bash completion of tavrik-cli as bash runs it: loaded from the file the build writes and
// installs, the function found through `complete -p`, called with the words of a command line;
// and held to the program's declarations of its commands and options and to the table of formats.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/option_declarations.h"
#include "core/formats/format_table.h"
#include "platform/path_split.h"
#include "tests/install/install_paths.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {
namespace {

using ::testing::IsSupersetOf;
using ::testing::UnorderedElementsAreArray;

// Runs the completion function in a real bash and compares the words it offers, in any order, with
// the expected ones; a missing or an extra word fails. Every check goes through Complete, which
// assembles one shell command and splits its output into candidates. Some tests hold fixed command
// lines to literal answers, others derive the answers from the option declarations and the format
// table, so that the script cannot drift from them unnoticed. Tests about files run in a temporary
// folder filled with sample names, because those candidates depend on the current folder.
const std::string kCompletionScript = TAVRIK_COMPLETION_SCRIPT;

// The candidates bash's completion offers for `words` (the program's path first, the word
// being completed last), run in `folder`.
std::vector<std::string> Complete(const std::vector<std::string>& words, const std::string& folder = ".")
{
    // The text after -c is quoted once for the outer shell. The inner bash takes the argument
    // "bash" as $0, the completion script as $1 and the command line's words after it; the shift
    // leaves just those words. The two --no options keep the user's startup files from changing
    // the result. Exit code 3 means the script could not be loaded, 4 that it registered nothing
    // for tavrik-cli.
    std::string command = "cd " + ShellQuote(folder) + " && bash --norc --noprofile -c " +
                          ShellQuote(R"(source "$1" || exit 3; shift
spec=$(complete -p tavrik-cli) || exit 4
function=${spec##*-F }; function=${function%% *}
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
"$function" tavrik-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}")") +
                          " bash " + ShellQuote(kCompletionScript);
    // The last word is the one being completed, so COMP_CWORD is the count less one. For the path,
    // "convert" and "--v" it is 2, and the function receives "--v" and, as the word before it,
    // "convert". Callers pass at least two words for that reason.
    for (const std::string& w : words) command += " " + ShellQuote(w);
    // Bash's error output is merged in, so a complaint appears in the failure message and also
    // counts as a candidate, which spoils the comparison even if the exit code is 0.
    const CommandResult r = RunCommand(command + " 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> candidates;
    std::string line;
    for (char c : r.output) {
        if (c == '\n') {
            // With an empty COMPREPLY, printf still writes one bare newline. Dropping empty lines
            // turns that into no candidates at all.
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

struct CompletionCase {
    const char* name;
    std::vector<std::string> words; // after the program
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CompletionCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }

class CompletionOf : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(CompletionOf, OffersExactlyTheFittingWords)
{
    std::vector<std::string> words{kTavrikCliPath};
    words.insert(words.end(), GetParam().words.begin(), GetParam().words.end());
    EXPECT_THAT(Complete(words), UnorderedElementsAreArray(GetParam().expected));
}

// An empty last word asks for everything that fits in that place, and a started one filters by
// prefix: "1" as a voice keeps 1 and 10 to 16. An empty expected list means that nothing may be
// offered, not even file names.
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

class CompletionOfFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mixed letter case shows that extensions match in any case while the candidates keep
        // their spelling. "mem", "x.mem.bak" and "y.zip" are near misses that no test here
        // expects.
        for (const char* name : {"a.mem", "B.MEM", "c.PNT", "d.pnt", "e.Gpx", "f.geojson", "g.KMZ", "h.json", "notes.txt",
                                 "mem", "x.mem.bak", "y.zip"})
            WriteFileBytes(folder.File(name), {});
        // The space in the name checks that a folder comes back as one candidate and is not split
        // into "sub" and "dir".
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
    EXPECT_THAT(CompleteIn({"convert", ""}), UnorderedElementsAreArray({"a.mem", "B.MEM", "c.PNT", "d.pnt", "e.Gpx", "f.geojson",
                                                                       "g.KMZ", "h.json", "notes.txt", "sub dir"}));
    // The empty word now follows -o and is that option's value, so the same folder that gave ten
    // candidates for the input gives three.
    EXPECT_THAT(CompleteIn({"convert", "-o", ""}), UnorderedElementsAreArray({"c.PNT", "d.pnt", "sub dir"}));
}

// The names of the options `command` declares, with their other spellings.
std::vector<std::string> DeclaredNames(cli::Command command)
{
    std::vector<std::string> names;
    for (const cli::OptionDeclaration* option : cli::OptionsOf(command)) {
        names.emplace_back(option->name);
        // Most callers compare this list with Complete's result, which holds no empty strings, so
        // an empty alias would be a word that can never be matched.
        if (!option->alias.empty()) names.emplace_back(option->alias);
    }
    return names;
}

TEST(Completion, OffersExactlyTheDeclaredCommandsAndOptions)
{
    // Starts with the program's own options; the loop adds the command names, since either may be
    // the first word. The complete list is compared after the loop.
    std::vector<std::string> programWords = DeclaredNames(cli::Command::program);
    for (const cli::CommandDeclaration& command : cli::CommandDeclarations()) {
        programWords.emplace_back(command.name);
        SCOPED_TRACE(std::string(command.name));
        // The lone dash limits the candidates to options, leaving out files the command might take
        // in the same place.
        EXPECT_THAT(Complete({kTavrikCliPath, std::string(command.name), "-"}),
                    UnorderedElementsAreArray(DeclaredNames(command.command)));
    }
    EXPECT_THAT(Complete({kTavrikCliPath, ""}), UnorderedElementsAreArray(programWords));
}

// An option with a list of values offers exactly those; one whose value is a free text or a
// number offers nothing.
TEST(Completion, OffersTheDeclaredValuesOfEachOption)
{
    for (const cli::CommandDeclaration& command : cli::CommandDeclarations())
        for (const cli::OptionDeclaration* option : cli::OptionsOf(command.command)) {
            // An option without an argument has no value to complete. File values are checked by
            // the next test, and voices by the literal cases further up.
            if (option->argument.empty() || option->completion.kind == cli::ValueKind::files ||
                option->completion.kind == cli::ValueKind::voices)
                continue;
            SCOPED_TRACE(std::string(command.name) + " " + std::string(option->name));
            // For free texts and numbers the declared choices are empty, so the same comparison
            // demands that nothing is offered.
            std::vector<std::string> values(option->completion.choices.begin(), option->completion.choices.end());
            EXPECT_THAT(Complete({kTavrikCliPath, std::string(command.name), std::string(option->name), ""}),
                        UnorderedElementsAreArray(values));
        }
}

// Files of a command and of an option's value: those of the declared formats by the table's
// extensions, in any letter case, or any file; folders always.
TEST(Completion, OffersTheFilesOfTheDeclaredFormats)
{
    CTempDir folder;
    // Two names that do not come from the table; the rest are made from its extensions, so .mem
    // gives x.mem and Y.MEM.
    std::vector<std::string> files = {"other.bin", "noextension"};
    for (const FormatRow& row : FormatTable())
        for (const auto& extensions : {row.extensions, row.zippedExtensions, row.sharedExtensions})
            for (const std::string_view extension : extensions) {
                if (std::ranges::find(files, "x" + AsciiLower(extension)) != files.end()) continue; // shared by two rows
                files.push_back("x" + AsciiLower(extension));
                std::string upper(extension);
                for (char& c : upper)
                    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
                files.push_back("Y" + upper);
            }
    for (const std::string& file : files) WriteFileBytes(folder.File(file), {});
    ASSERT_EQ(RunCommand("mkdir " + ShellQuote(folder.File("sub"))).exitCode, 0);

    const auto expected = [&](const cli::ValueCompletion& completion) {
        std::vector<std::string> offered = {"sub"};
        for (const std::string& file : files) {
            // Takes everything from the first dot on. Without a dot find() returns npos, and the
            // limit turns that into the length: "noextension" gives substr(11), an empty string,
            // where npos itself would throw.
            const std::string extension = file.substr(std::min(file.find('.'), file.size()));
            const FormatMatch match = FormatOfExtension(extension);
            // A row that owns the extension comes first; one that merely shares it is looked up
            // only when there is none.
            const FormatRow* row = match.row ? match.row : RowSharingExtension(extension);
            // An empty set of formats stands for any file, and only then is a name without a row
            // offered.
            if (completion.formats.Empty() || (row && completion.formats.Has(row->format))) offered.push_back(file);
        }
        return offered;
    };
    for (const cli::CommandDeclaration& command : cli::CommandDeclarations()) {
        SCOPED_TRACE(std::string(command.name));
        // A command that takes no file must offer nothing here, although the folder is full of
        // files.
        if (command.operandCompletion.kind == cli::ValueKind::files)
            EXPECT_THAT(Complete({kTavrikCliPath, std::string(command.name), ""}, folder.Path()),
                        UnorderedElementsAreArray(expected(command.operandCompletion)));
        else
            EXPECT_THAT(Complete({kTavrikCliPath, std::string(command.name), ""}, folder.Path()), ::testing::IsEmpty());
        for (const cli::OptionDeclaration* option : cli::OptionsOf(command.command)) {
            if (option->completion.kind != cli::ValueKind::files) continue;
            SCOPED_TRACE(std::string(option->name));
            EXPECT_THAT(Complete({kTavrikCliPath, std::string(command.name), std::string(option->name), ""}, folder.Path()),
                        UnorderedElementsAreArray(expected(option->completion)));
        }
    }
}

} // namespace
} // namespace tavrik::testing

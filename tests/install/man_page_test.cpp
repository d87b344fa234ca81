// The built manual pages as `man` shows them, in English and in Japanese: no formatter
// warnings, the English ones in any locale, and the pages held to the program's declarations
// of its commands and options and to the table of formats; the README's command line in short
// held to the same declarations.
#include <algorithm>
#include <map>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/option_declarations.h"
#include "core/formats/csv/csv_columns.h"
#include "core/formats/format_table.h"
#include "core/points/name_fields.h"
#include "tests/install/install_paths.h"
#include "tests/support/command_output.h"

namespace tavrik::testing {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;

struct Rendered {
    int exitCode = -1;
    std::string text;
    std::string warnings;
};

// The page rendered by man-db with every groff warning on, in `locale`, at the width `options`
// set.
Rendered RenderManPage(const std::string& page, const std::string& locale, const std::string& options = "MANWIDTH=80")
{
    const CScratchFile warnings(".txt");
    const CommandResult r = RunCommand("LC_ALL=" + locale + " " + options + " MAN_KEEP_FORMATTING= man --warnings -l " +
                                       ShellQuote(kManPageDir + "/" + page) + " 2>" + ShellQuote(warnings.Path()));
    Rendered rendered{r.exitCode, r.output, {}};
    rendered.warnings = RunCommand("cat " + ShellQuote(warnings.Path())).output;
    return rendered;
}

struct PageCase {
    const char* name;
    const char* page;   // under the built pages' folder
    const char* locale; // the poorest it must read in
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.page; }

class ManPage : public ::testing::TestWithParam<PageCase> {};

// The English pages are ASCII: the C locale shows every word of them, and any other character
// would be a warning there.
TEST_P(ManPage, RendersWithoutWarningsAndCarriesTheVersion)
{
    ASSERT_TRUE(HasProgram("man")) << "man is missing; run scripts/install-deps.sh";
    const Rendered page = RenderManPage(GetParam().page, GetParam().locale);
    EXPECT_EQ(page.exitCode, 0);
    EXPECT_EQ(page.warnings, "");
    EXPECT_THAT(page.text, HasSubstr("Tavrik " + kVersion));
    EXPECT_THAT(page.text, ::testing::Not(HasSubstr("@VERSION@")));
    // Japanese breaks between characters: a narrow terminal still gets lines that fit.
    const Rendered narrow = RenderManPage(GetParam().page, GetParam().locale, "MANWIDTH=60");
    EXPECT_EQ(narrow.warnings, "");
}

INSTANTIATE_TEST_SUITE_P(BothProgramsBothLanguages, ManPage,
                         ::testing::Values(PageCase{"CliEnglish", "tavrik-cli.1.gz", "C"},
                                           PageCase{"WindowEnglish", "tavrik.1.gz", "C"},
                                           PageCase{"CliJapanese", "ja/tavrik-cli.1.gz", "C.UTF-8"},
                                           PageCase{"WindowJapanese", "ja/tavrik.1.gz", "C.UTF-8"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A rendered page in sections ("OPTIONS", "オプション") and their subsections ("convert"),
// each with its text.
struct PageSections {
    std::map<std::string, std::string> sections;
    std::map<std::string, std::map<std::string, std::string>> subsections; // by section, by title
};

PageSections SectionsOf(const std::string& text)
{
    PageSections page;
    std::istringstream lines(text);
    std::string section, subsection;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != ' ') {
            section = line;
            subsection.clear();
            continue;
        }
        if (line.starts_with("   ") && line.size() > 3 && line[3] != ' ') {
            subsection = line.substr(3);
            continue;
        }
        if (subsection.empty()) page.sections[section] += line + "\n";
        else page.subsections[section][subsection] += line + "\n";
    }
    return page;
}

// The synopsis of each command: its paragraph, by the words after the program's name.
std::vector<std::string> SynopsisParagraphs(const std::string& synopsis)
{
    std::vector<std::string> paragraphs{""};
    std::istringstream lines(synopsis);
    for (std::string line; std::getline(lines, line);) {
        if (line.find_first_not_of(' ') == std::string::npos) {
            if (!paragraphs.back().empty()) paragraphs.emplace_back();
            continue;
        }
        paragraphs.back() += line.substr(line.find_first_not_of(' ')) + " ";
    }
    return paragraphs;
}

std::string WordPattern(std::string_view word) { return "(^|[^-a-z])" + std::string(word) + "([^-a-z]|$)"; }

struct CliPage {
    const char* name;
    const char* page;
    const char* synopsis; // the headings of the page's sections
    const char* options;
};

void PrintTo(const CliPage& c, std::ostream* os) { *os << c.page; }

class CliManPage : public ::testing::TestWithParam<CliPage> {
protected:
    void SetUp() override
    {
        // Rendered without hyphenation, and wide, so that a long option is never split.
        const CommandResult r = RunCommand("LC_ALL=C.UTF-8 MANWIDTH=200 man --nh --nj -l " +
                                           ShellQuote(kManPageDir + "/" + GetParam().page) + " 2>/dev/null");
        ASSERT_EQ(r.exitCode, 0);
        text = r.output;
        sections = SectionsOf(text);
        ASSERT_TRUE(sections.sections.contains(GetParam().synopsis)) << text;
        ASSERT_TRUE(sections.sections.contains(GetParam().options)) << text;
    }

    std::string text;
    PageSections sections;
};

// Each command has its synopsis, which names every option the command declares, and its part
// of the options, which tells each of them; the program's own options are told before the
// commands' parts.
TEST_P(CliManPage, TellsEveryCommandAndEveryOptionItDeclares)
{
    const std::vector<std::string> synopses = SynopsisParagraphs(sections.sections[GetParam().synopsis]);
    for (const cli::CommandDeclaration& command : cli::CommandDeclarations()) {
        SCOPED_TRACE(std::string(command.name));
        const std::string prefix = "tavrik-cli " + std::string(command.name);
        const auto synopsis = std::ranges::find_if(synopses, [&](const std::string& s) { return s.starts_with(prefix); });
        ASSERT_NE(synopsis, synopses.end()) << "no synopsis";
        std::string part;
        for (const auto& [title, body] : sections.subsections[GetParam().options])
            if (std::regex_search(title, std::regex(WordPattern(command.name)))) part += body;
        for (const cli::OptionDeclaration* option : cli::OptionsOf(command.command)) {
            SCOPED_TRACE(std::string(option->name));
            if (option->commands.Has(cli::Command::program)) {
                EXPECT_THAT(sections.sections[GetParam().options], ContainsRegex(WordPattern(option->name)));
                continue;
            }
            EXPECT_THAT(*synopsis, ContainsRegex(WordPattern(option->name)));
            EXPECT_THAT(part, ContainsRegex(WordPattern(option->name)));
        }
    }
    for (const cli::OptionDeclaration* option : cli::OptionsOf(cli::Command::program)) {
        EXPECT_THAT(sections.sections[GetParam().synopsis], ContainsRegex(WordPattern(option->name))) << option->name;
        EXPECT_THAT(sections.sections[GetParam().options], ContainsRegex(WordPattern(option->name))) << option->name;
        if (option->alias.empty()) continue;
        EXPECT_THAT(sections.sections[GetParam().options], ContainsRegex(WordPattern(option->alias))) << option->alias;
    }
}

// Every extension convert reads, the zip archives' and those read by their content included.
TEST_P(CliManPage, NamesEveryFormatsExtensions)
{
    for (const FormatRow& row : FormatTable()) {
        for (const std::string_view extension : row.extensions) EXPECT_THAT(text, HasSubstr(std::string(extension)));
        for (const std::string_view extension : row.sharedExtensions) EXPECT_THAT(text, HasSubstr(std::string(extension)));
        for (const std::string_view extension : row.zippedExtensions) EXPECT_THAT(text, HasSubstr(std::string(extension)));
    }
}

// The columns of a table as the reader matches them: every name of each, the family of name
// columns with the words it leaves out, and how far down the header may be. The English page
// is ASCII: it names the English ones.
TEST_P(CliManPage, TellsTheColumnsOfATableAsTheReaderMatchesThem)
{
    const bool japanese = std::string(GetParam().name) == "Japanese";
    const auto ascii = [](std::string_view word) {
        return std::ranges::all_of(word, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    std::vector<std::string_view> words;
    for (const auto keys : {std::span<const std::string_view>(kNameFields), std::span<const std::string_view>(kLatKeys),
                            std::span<const std::string_view>(kLonKeys), std::span<const std::string_view>(kIconKeys),
                            std::span<const std::string_view>(kVoiceKeys), std::span<const std::string_view>(kTimeKeys)})
        words.insert(words.end(), keys.begin(), keys.end());
    if (japanese) {
        words.insert(words.end(), kNameFieldEndings.begin(), kNameFieldEndings.end());
        words.insert(words.end(), kNotNameFieldWords.begin(), kNotNameFieldWords.end());
    }
    // The paragraph whole: Japanese breaks its lines between any two characters.
    const std::string joined = std::regex_replace(text, std::regex("\n *"), japanese ? "" : " ");
    for (const std::string_view word : words) {
        if (!japanese && !ascii(word)) continue;
        EXPECT_TRUE(std::regex_search(joined, std::regex(WordPattern(word)))) << word;
    }
    EXPECT_NE(joined.find(std::to_string(kHeaderSearchLines) + (japanese ? " 行" : " lines")), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, CliManPage,
                         ::testing::Values(CliPage{"English", "tavrik-cli.1.gz", "SYNOPSIS", "OPTIONS"},
                                           CliPage{"Japanese", "ja/tavrik-cli.1.gz", "書式", "オプション"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window's pages name the map files it opens, each extension of them.
TEST(WindowManPage, NamesTheMapFilesItOpens)
{
    for (const char* page : {"tavrik.1.gz", "ja/tavrik.1.gz"}) {
        SCOPED_TRACE(page);
        const CommandResult r =
            RunCommand("LC_ALL=C.UTF-8 MANWIDTH=200 man --nh --nj -l " + ShellQuote(kManPageDir + "/" + page) + " 2>/dev/null");
        ASSERT_EQ(r.exitCode, 0);
        for (const FormatRow& row : FormatTable()) {
            if (row.kind != FormatKind::map) continue;
            EXPECT_THAT(r.output, HasSubstr(std::string(row.name)));
            for (const auto& extensions : {row.extensions, row.zippedExtensions, row.sharedExtensions})
                for (const std::string_view extension : extensions) EXPECT_THAT(r.output, HasSubstr(std::string(extension)));
        }
    }
}

// The README's command line in short names every option of each command, as the declarations have them.
TEST(ReadmeCommandLine, NamesEveryOptionOfEachCommand)
{
    const CommandResult readme = RunCommand("cat " + ShellQuote(kSourceDir + "/README.md"));
    ASSERT_EQ(readme.exitCode, 0);
    const std::size_t heading = readme.output.find("## The command line in short");
    ASSERT_NE(heading, std::string::npos);
    const std::size_t start = readme.output.find("```\n", heading) + 4;
    const std::string block = readme.output.substr(start, readme.output.find("```", start) - start);
    // Each command's lines: the one that starts with it and those lined up under it.
    std::map<std::string, std::string> usage;
    std::string command;
    std::istringstream lines(block);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("tavrik-cli ")) command = line.substr(11, line.find(' ', 11) - 11);
        usage[command] += line + "\n";
    }
    for (const cli::CommandDeclaration& declared : cli::CommandDeclarations())
        for (const cli::OptionDeclaration* option : cli::OptionsOf(declared.command)) {
            if (option->name == "--help") continue;
            EXPECT_THAT(usage[std::string(declared.name)], ContainsRegex(WordPattern(option->name)))
                << declared.name << " " << option->name;
        }
    for (const cli::OptionDeclaration* option : cli::OptionsOf(cli::Command::program))
        EXPECT_THAT(block, ContainsRegex(WordPattern(option->name))) << option->name;
}

} // namespace
} // namespace tavrik::testing

// The declarations of tavrik-cli's commands and options, and the help printed from them: each
// option once per command, the map forms from the table of formats, every value filled in,
// every option told in its command's help.
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/help_text.h"
#include "cli/option_declarations.h"
#include "cli/reason_texts.h"
#include "cli/stderr_sink.h"
#include "core/formats/format_table.h"
#include "tests/support/string_output.h"

namespace tavrik::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::CStringOutput;

constexpr Command kEveryScope[] = {Command::program, Command::convert, Command::list, Command::inspect, Command::voices};

// What the help prints for `command` (Command::program: the program's help).
std::string Help(Command command)
{
    CStringOutput out;
    CStringOutput err;
    CStderrSink sink("tavrik-cli", err);
    CommandContext context{sink, out, err, "tavrik-cli"};
    if (command == Command::program) PrintProgramHelp(context);
    else PrintCommandHelp(command, context);
    EXPECT_EQ(err.Text(), "");
    return out.Text();
}

// The text without its spaces and line breaks: what the help says, wherever it broke its lines.
std::string Squeezed(std::string text)
{
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
}

// The help with the lines it broke at a space joined again.
std::string Unwrapped(std::string text)
{
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
        const std::size_t next = text.find_first_not_of(' ', at + 1);
        text.replace(at, (next == std::string::npos ? text.size() : next) - at, " ");
    }
    return text;
}

TEST(OptionDeclarationsTest, DeclareEachNameOnceForEachCommandAndWhatItGoesWith)
{
    for (const Command command : kEveryScope) {
        std::set<std::string_view> names;
        for (const OptionDeclaration* option : OptionsOf(command)) {
            EXPECT_TRUE(names.insert(option->name).second) << option->name;
            EXPECT_TRUE(option->alias.empty() || names.insert(option->alias).second) << option->alias;
            EXPECT_FALSE(option->help.empty()) << option->name;
        }
        for (const OptionDeclaration* option : OptionsOf(command))
            EXPECT_TRUE(option->onlyWith.empty() || names.contains(option->onlyWith)) << option->name;
    }
    for (const CommandDeclaration& command : CommandDeclarations()) {
        EXPECT_EQ(FindCommand(command.name), &command);
        EXPECT_NE(command.run, nullptr) << command.name;
    }
}

// A format with a writer is a form list and inspect write, by its flag, one of the group.
TEST(OptionDeclarationsTest, TakeTheMapFormsFromTheTableOfFormats)
{
    for (const FormatRow& row : FormatTable()) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(row.cliFlag.empty(), row.writer == nullptr);
        if (row.cliFlag.empty()) continue;
        for (const Command command : {Command::list, Command::inspect}) {
            const auto options = OptionsOf(command);
            const auto flag = std::ranges::find_if(options, [&](const OptionDeclaration* o) { return o->name == row.cliFlag; });
            ASSERT_NE(flag, options.end());
            EXPECT_EQ((*flag)->group, OptionGroup::listingForm);
            EXPECT_EQ((*flag)->format, &row);
        }
    }
}

TEST(HelpTextTest, FillsEveryValue)
{
    for (const Command command : kEveryScope) {
        const std::string help = Help(command);
        EXPECT_THAT(help, Not(HasSubstr("{")));
        EXPECT_THAT(help, Not(HasSubstr("}")));
    }
}

// Each command's help: its usage names every option it takes, and each has its line.
TEST(HelpTextTest, TellsEveryOptionOfTheCommand)
{
    for (const CommandDeclaration& command : CommandDeclarations()) {
        SCOPED_TRACE(std::string(command.name));
        const std::string help = Help(command.command);
        // The usage: its first line and those lined up under the command's name.
        std::size_t end = help.find('\n');
        while (help.compare(end, 4, "\n   ") == 0) end = help.find('\n', end + 1);
        const std::string usage = Unwrapped(help.substr(0, end));
        for (const OptionDeclaration* option : OptionsOf(command.command)) {
            SCOPED_TRACE(std::string(option->name));
            // "[--icon 番号]", or one of a group: "[--json | --gpx]".
            const bool inUsage = usage.find("[" + std::string(option->name)) != std::string::npos ||
                                 usage.find("| " + std::string(option->name)) != std::string::npos;
            EXPECT_TRUE(option->name == "--help" || inUsage) << usage;
            const std::string label = option->alias.empty() ? std::string(option->name)
                                                            : std::string(option->alias) + ", " + std::string(option->name);
            EXPECT_THAT(help, HasSubstr("\n  " + label + (option->argument.empty() ? "" : " "))) << help;
        }
    }
    const std::string programHelp = Help(Command::program);
    for (const CommandDeclaration& command : CommandDeclarations())
        EXPECT_THAT(programHelp, HasSubstr("\n  tavrik-cli " + std::string(command.name))) << command.name;
    for (const OptionDeclaration* option : OptionsOf(Command::program))
        EXPECT_THAT(programHelp, HasSubstr("\n  tavrik-cli " + std::string(option->name) + "\n")) << option->name;
}

// convert's help lists every format it reads, with every extension it reads it under.
TEST(HelpTextTest, ConvertNamesEveryFormatOfTheTable)
{
    const std::string help = Squeezed(Help(Command::convert));
    for (const FormatRow& row : FormatTable()) {
        SCOPED_TRACE(std::string(row.name));
        // A format read by its content alone is named without extensions of its own.
        EXPECT_THAT(help, HasSubstr(Squeezed(std::string(row.name) +
                                             (row.extensions.empty() ? "" : " (" + std::string(row.extensions.front())))));
        for (const std::string_view extension : row.sharedExtensions)
            EXPECT_THAT(help, HasSubstr(Squeezed(std::string(extension) + " は中身が " + std::string(row.name) + " のとき")));
        for (const std::string_view extension : row.zippedExtensions) EXPECT_THAT(help, HasSubstr(std::string(extension)));
    }
}

// The messages that tell which option would help name options convert declares.
TEST(ReasonTextsTest, NameOnlyOptionsConvertTakes)
{
    std::vector<std::string> texts;
    ConversionRefusalReason refusal;
    refusal.kind = ConversionRefusal::outside;
    for (const ConversionOption option :
         {ConversionOption::allPoints, ConversionOption::spread, ConversionOption::skipOutside, ConversionOption::first}) {
        refusal.helps = option;
        texts.push_back(RefusalText(refusal));
    }
    refusal.kind = ConversionRefusal::strictWarnings;
    refusal.helps = ConversionOption::none;
    texts.push_back(RefusalText(refusal));
    for (const ReadFailureKind kind :
         {ReadFailureKind::nulInField, ReadFailureKind::unknownEncoding, ReadFailureKind::missingNameField}) {
        ReadFailure failure;
        failure.kind = kind;
        texts.push_back(ReadFailureText(failure));
    }
    texts.push_back(ReadWarningText({-1, "name", 0, "見出しに名前の列がありません", FileWarningKind::noNameColumn}));
    std::set<std::string> declared;
    for (const OptionDeclaration* option : OptionsOf(Command::convert)) declared.emplace(option->name);
    const std::regex optionName("--[a-z][-a-z0-9]*");
    std::size_t named = 0;
    for (const std::string& text : texts)
        for (auto it = std::sregex_iterator(text.begin(), text.end(), optionName); it != std::sregex_iterator(); ++it, ++named)
            EXPECT_TRUE(declared.contains(it->str())) << it->str() << " in " << text;
    EXPECT_GE(named, texts.size()) << "each of the messages names an option";
}

} // namespace
} // namespace tavrik::cli

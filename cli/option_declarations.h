#pragma once

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "cli/command_context.h"
#include "core/formats/format_table.h"

namespace tavrik::cli {

// tavrik-cli's commands and options, each declared once: the parser takes its options from
// here, `--help` and `COMMAND --help` print them, the build writes the bash completion from
// them, and the install tests hold the manual pages to them.

// `program` stands for the program itself, before any command: its --help and --version.
enum class Command { program, convert, list, inspect, voices };

class CommandSet {
public:
    constexpr CommandSet(std::initializer_list<Command> commands)
    {
        for (const Command c : commands) bits |= Bit(c);
    }
    constexpr bool Has(Command command) const { return (bits & Bit(command)) != 0; }

private:
    static constexpr unsigned Bit(Command c) { return 1u << static_cast<unsigned>(c); }
    unsigned bits = 0;
};

// The point formats whose files an option's value or a command's operands are.
class FormatSet {
public:
    constexpr FormatSet(std::initializer_list<PointFormat> formats)
    {
        for (const PointFormat f : formats) bits |= 1u << static_cast<unsigned>(f);
    }
    static constexpr FormatSet Every()
    {
        FormatSet every{};
        every.bits = ~0u;
        return every;
    }
    constexpr bool Has(PointFormat format) const { return (bits & (1u << static_cast<unsigned>(format))) != 0; }
    constexpr bool Empty() const { return bits == 0; }

private:
    unsigned bits = 0;
};

// What the completion offers for a value or an operand.
enum class ValueKind {
    none,    // nothing: a number, a name, or no value at all
    files,   // files of `formats` (every extension they are read under, in any letter case),
             // or any file when `formats` is empty; and folders to go into
    choices, // the words of `choices`
    voices,  // the voice texts as `tavrik-cli voices` prints them, or their row numbers
};

struct ValueCompletion {
    ValueKind kind = ValueKind::none;
    FormatSet formats = {};
    std::span<const std::string_view> choices = {};
};

// Of the options of a group, a command line may give one only.
enum class OptionGroup { none, listingForm };

struct OptionDeclaration {
    std::string_view name;      // "--icon", "-o"
    std::string_view alias;     // another spelling of it ("-h" of "--help"); empty: none
    std::string_view argument;  // its value as the help names it ("番号"); empty: it takes none
    CommandSet commands;        // the commands that take it (Command::program: before any)
    // The help's text: sentences wrapped to the terminal, "\n" starting a new line; a name in
    // braces is a value filled in by the help (help_text.cpp), such as {icons} for "1〜180".
    std::string_view help;
    ValueCompletion completion = {};
    std::string_view onlyWith = {}; // another option it is given only with ("--all-points")
    OptionGroup group = OptionGroup::none;
    const FormatRow* format = nullptr; // the map format a flag of the format table writes in
};

struct CommandDeclaration {
    Command command;
    std::string_view name;     // "convert"
    std::string_view operands; // as the usage names them ("入力..."); empty: none
    ValueCompletion operandCompletion;
    std::string_view summary; // its line in the program's help
    // The paragraphs of its help before its options and after them, texts as OptionDeclaration::help.
    std::span<const std::string_view> description;
    std::span<const std::string_view> notes;
    std::span<const std::string_view> examples; // command lines, after the program's name
    int (*run)(const std::vector<std::string>& arguments, CommandContext& context) = nullptr;
};

// Every option, in the order the usage lists them: the fixed ones, and after --json one flag
// per format of the table with a writer (its cliFlag).
std::span<const OptionDeclaration> OptionDeclarations();

// The options `command` takes, in that order.
std::vector<const OptionDeclaration*> OptionsOf(Command command);

// The commands, in the order the help lists them (Command::program has none).
std::span<const CommandDeclaration> CommandDeclarations();

const CommandDeclaration* FindCommand(std::string_view name);

// The names of a group's options that `command` takes, joined by `separator`: "--json, --gpx, ...".
std::string GroupNames(OptionGroup group, Command command, std::string_view separator);

} // namespace tavrik::cli

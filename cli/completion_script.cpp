/*
 * Builds a bash completion script by filling two marks of a template from the declared commands
 * and options. BashCompletionScript gathers the words of the command position and joins one
 * CommandCase per command; each case gets its value offers from Offer, which takes file extensions
 * from ExtensionsOf. The generated text uses the shell functions _tavrik_cli_files and
 * _tavrik_cli_voices and the variables cur, prev and program, so the template has to supply them.
 */
#include "cli/completion_script.h"

#include <set>
#include <vector>

#include "cli/option_declarations.h"
#include "core/formats/format_table.h"
#include "platform/path_split.h"

namespace tavrik::cli {

namespace {

constexpr std::string_view kProgramWordsMark = "@TAVRIK_PROGRAM_WORDS@";
constexpr std::string_view kCommandCasesMark = "@TAVRIK_COMMAND_CASES@";

// Every name is a plain word (letters, digits, '-', '|', '.'): single quotes hold it as it is.
std::string Quoted(std::string_view words) { return "'" + std::string(words) + "'"; }

void AddWord(std::string& words, std::string_view word, std::string_view separator = " ")
{
    if (!words.empty()) words += separator;
    words += word;
}

// "mem|pnt|kml|kmz": the extensions the formats' files are read under, without the period, in
// lower case; empty for any file.
std::string ExtensionsOf(const FormatSet& formats)
{
    std::string extensions;
    std::set<std::string> seen;
    const auto add = [&](std::span<const std::string_view> list) {
        for (const std::string_view extension : list) {
            // substr(1) drops the period, so an extension must hold at least one character: ".KML"
            // gives "kml".
            const std::string word = AsciiLower(extension.substr(1));
            // An extension listed by several rows enters once, at its first place: kml, kmz, kml
            // gives "kml|kmz".
            if (seen.insert(word).second) AddWord(extensions, word, "|");
        }
    };
    for (const FormatRow& row : FormatTable()) {
        if (!formats.Has(row.format)) continue;
        add(row.extensions);
        add(row.zippedExtensions);
        add(row.sharedExtensions);
    }
    return extensions;
}

std::string Indented(int level, std::string_view line) { return std::string(static_cast<std::size_t>(level) * 4, ' ') + std::string(line) + "\n"; }

// The shell's words for offering the values of `completion`; empty when there are none.
std::string Offer(const ValueCompletion& completion)
{
    switch (completion.kind) {
    case ValueKind::none: return {};
    // Extensions mem and pnt give: _tavrik_cli_files 'mem|pnt' "$cur". Unquoted, the shell would
    // take | as a pipe.
    case ValueKind::files: return "_tavrik_cli_files " + Quoted(ExtensionsOf(completion.formats)) + " \"$cur\"";
    case ValueKind::voices: return "_tavrik_cli_voices \"$program\" \"$cur\"";
    case ValueKind::choices: {
        std::string words;
        for (const std::string_view choice : completion.choices) AddWord(words, choice);
        return "COMPREPLY=($(compgen -W " + Quoted(words) + " -- \"$cur\"))";
    }
    }
    return {};
}

std::string CommandCase(const CommandDeclaration& command)
{
    std::string text = Indented(2, std::string(command.name) + ")");
    std::string options;
    std::string silent; // the options whose values are offered nothing
    std::string values;
    for (const OptionDeclaration* option : OptionsOf(command.command)) {
        if (!option->alias.empty()) AddWord(options, option->alias);
        AddWord(options, option->name);
        // An option without an argument leaves the next word free, so it gets no branch on $prev.
        if (option->argument.empty()) continue;
        const std::string offer = Offer(option->completion);
        if (offer.empty()) {
            // Joined as alternatives of one shell pattern: two such options share the branch "--a
            // | --b)".
            AddWord(silent, option->name, " | ");
            continue;
        }
        values += Indented(4, std::string(option->name) + ")") + Indented(5, offer) + Indented(5, "return") + Indented(5, ";;");
    }
    // The bare return ends completion with nothing offered; without it the shell would go on to
    // the options and inputs set below.
    if (!silent.empty()) values += Indented(4, silent + ")") + Indented(5, "return") + Indented(5, ";;");
    if (!values.empty()) text += Indented(3, "case $prev in") + values + Indented(3, "esac");
    text += Indented(3, "options=" + Quoted(options));
    const bool takesFiles = command.operandCompletion.kind == ValueKind::files;
    // An empty list already means any file, so a command without file operands needs the separate
    // word "none".
    text += Indented(3, "inputs=" + Quoted(takesFiles ? ExtensionsOf(command.operandCompletion.formats) : "none"));
    return text + Indented(3, ";;");
}

} // namespace

std::optional<std::string> BashCompletionScript(std::string_view scriptTemplate)
{
    std::string words;
    for (const CommandDeclaration& command : CommandDeclarations()) AddWord(words, command.name);
    for (const OptionDeclaration* option : OptionsOf(Command::program)) {
        if (!option->alias.empty()) AddWord(words, option->alias);
        AddWord(words, option->name);
    }
    std::string cases;
    for (const CommandDeclaration& command : CommandDeclarations()) cases += CommandCase(command);

    std::string script(scriptTemplate);
    const std::size_t wordsAt = script.find(kProgramWordsMark);
    if (wordsAt == std::string::npos) return std::nullopt;
    script.replace(wordsAt, kProgramWordsMark.size(), Quoted(words));
    // The cases take the mark's whole line.
    const std::size_t casesAt = script.find(std::string(kCommandCasesMark) + "\n");
    // The mark must be followed directly by a newline; as the template's last characters without
    // one, it counts as absent.
    if (casesAt == std::string::npos) return std::nullopt;
    // The extra 1 removes the mark's newline, since each case already ends with its own.
    script.replace(casesAt, kCommandCasesMark.size() + 1, cases);
    return script;
}

} // namespace tavrik::cli

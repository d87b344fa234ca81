#include <new>
#include <string_view>

#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/option_declarations.h"
#include "core/text/text_escape.h"

namespace tavrik::cli {

namespace {

std::string CommandNames()
{
    std::string names;
    for (const CommandDeclaration& command : CommandDeclarations()) {
        if (!names.empty()) names += ", ";
        names += command.name;
    }
    return names;
}

int RunCommand(const std::vector<std::string>& arguments, CommandContext& context)
{
    if (arguments.empty()) return ReportUsageError(context, "コマンドを指定してください (" + CommandNames() + ")");
    const std::string& command = arguments.front();
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (const CommandDeclaration* declared = FindCommand(command)) return declared->run(rest, context);
    if (command == "--help" || command == "-h") return PrintProgramHelp(context);
    // "help convert" as "convert --help", for those used to it.
    if (command == "help") {
        const CommandDeclaration* about = rest.empty() ? nullptr : FindCommand(rest.front());
        return about ? PrintCommandHelp(about->command, context) : PrintProgramHelp(context);
    }
    if (command == "--version") {
        if (!rest.empty()) return ReportUsageError(context, "--version には引数を指定できません: " + rest.front());
        return PrintVersion(context);
    }
    if (command.starts_with("-")) return ReportUsageError(context, "不明なオプションです: " + command);
    return ReportUsageError(context, "不明なコマンドです: " + command);
}

} // namespace

int RunCommandLine(const std::vector<std::string>& arguments, CommandContext& context)
{
    int status = kExitFailure;
    try {
        status = RunCommand(arguments, context);
    } catch (const CFileException& e) {
        ReportFileException(context, e);
    } catch (const std::bad_alloc&) {
        // Nothing has been written: an output is committed only once it is complete, and its
        // temporary goes with the writer as the stack unwinds.
        ReportOutOfMemory(context);
        status = kExitFailure;
    }
    // Output that did not arrive is a failure whatever the command did, --help and --version
    // included: a script must not read a cut-short list or document as complete.
    return OutputFailed(context) ? kExitFailure : status;
}

} // namespace tavrik::cli

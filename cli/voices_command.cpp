/*
 * Prints the voice table, one row to a line with its index, code and text, unless the arguments
 * are wrong or ask for help.
 */
#include <cstdio>

#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/options.h"
#include "core/points/voice_table.h"

namespace tavrik::cli {

int RunVoicesCommand(const std::vector<std::string>& arguments, CommandContext& context)
{
    ParsedArguments parsed;
    if (const auto problem = ParseArguments(arguments, Command::voices, parsed)) return ReportUsageError(context, *problem);
    // Help is tested before the operands, so it wins when both are given.
    if (parsed.helpWanted) return PrintCommandHelp(Command::voices, context);
    if (!parsed.operands.empty()) return ReportUsageError(context, "voices には引数を指定できません: " + parsed.operands.front());

    const auto rows = VoiceTable();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        char fields[32];
        // Index 3 with code 0x12 gives " 3  0x0012  ".
        std::snprintf(fields, sizeof fields, "%2zu  0x%04X  ", index, rows[index].code);
        context.out << fields << rows[index].text << '\n';
    }
    return kExitSuccess;
}

} // namespace tavrik::cli

#include "cli/command_context.h"

namespace tavrik::cli {

int ReportUsageError(const CommandContext& context, std::string_view message)
{
    const std::string& name = context.applicationName;
    context.err << name << ": " << message << '\n'
                << name << ": 使い方は「" << name << " --help」で表示されます。\n";
    return kExitUsage;
}

} // namespace tavrik::cli

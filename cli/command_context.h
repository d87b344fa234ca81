#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "platform/message_sink.h"

namespace tavrik::cli {

// Exit statuses of tavrik-cli.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1; // a file failed to convert, or failed its check
inline constexpr int kExitUsage = 2;   // the command line was wrong; nothing was done

// What a command works with: the message sink of the core, the output and error streams.
struct CommandContext {
    IMessageSink& sink;
    std::ostream& out;
    std::ostream& err;
    std::string applicationName;
};

// Reports a wrong command line on the error stream and returns kExitUsage.
int ReportUsageError(const CommandContext& context, std::string_view message);

} // namespace tavrik::cli

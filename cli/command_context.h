#pragma once

#include "cli/text_output.h"
#include <string>
#include <string_view>

#include "platform/file_cause.h"
#include "platform/message_sink.h"

namespace tavrik::cli {

// Exit statuses of tavrik-cli.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1; // a file failed to convert or its check, or output failed
inline constexpr int kExitUsage = 2;   // the command line was wrong; nothing was done

// The operand and the -o value that stand for standard input and standard output.
inline constexpr std::string_view kStandardStreamPath = "-";
// What is said when memory runs out, whatever ran out of it.
inline constexpr std::string_view kNoMemoryText = "メモリーが足りません";

// How messages name the two streams.
inline constexpr std::string_view kStandardInputName = "標準入力";
inline constexpr std::string_view kStandardOutputName = "標準出力";

// How messages and texts name an input: the path, or kStandardInputName for "-".
std::string InputName(std::string_view path);

// What a command works with: the message sink of the core, the output and error streams.
struct CommandContext {
    IMessageSink& sink;
    CTextOutput& out;
    CTextOutput& err;
    std::string applicationName;
    bool outputFailureReported = false;
    std::string fileInHand = {}; // the file being read or written, named if memory runs out
};

// Reports a wrong command line on the error stream and returns kExitUsage. The message is
// shown escaped, since it may quote an argument.
int ReportUsageError(const CommandContext& context, std::string_view message);

// A line on the error stream about one file: "tavrik-cli: PATH: text".
void ReportAboutFile(const CommandContext& context, std::string_view path, std::string_view text);

// Reports a file exception raised while reading or writing, naming its file. The one report
// of these for every command.
void ReportFileException(CommandContext& context, const CFileException& exception);

// Reports that memory ran out, naming the file in hand when there is one: "tavrik-cli: PATH:
// メモリーが足りません". Called once the stack has unwound and given back what the work held;
// should even this report find no memory, it is left out, and the exit status tells.
void ReportOutOfMemory(const CommandContext& context);

// True when a write to the output stream has failed (reported once, naming standard output);
// flushes it first, so that a failure the buffer still hides comes out.
bool OutputFailed(CommandContext& context);

} // namespace tavrik::cli

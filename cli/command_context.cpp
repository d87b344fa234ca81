/*
 * Turns failures into messages and tells callers whether standard output was lost. Messages about
 * a file are worded by MessageAboutFile; file exceptions and lost output go to context.sink, the
 * others straight to context.err. fileInHand and outputFailureReported in the context carry state
 * between calls.
 */
#include "cli/command_context.h"

#include <new>

#include "cli/file_messages.h"
#include "core/text/text_escape.h"
#include "core/files/file_errors.h"

namespace tavrik::cli {

std::string InputName(std::string_view path)
{
    return std::string(path == kStandardStreamPath ? kStandardInputName : path);
}

int ReportUsageError(const CommandContext& context, std::string_view message)
{
    const std::string& name = context.applicationName;
    context.err << name << ": " << VisibleText(message) << '\n'
                << name << ": 使い方は「" << name << " --help」で表示されます。\n";
    return kExitUsage;
}

void ReportAboutFile(const CommandContext& context, std::string_view path, std::string_view text)
{
    context.err << context.applicationName << ": " << MessageAboutFile(path, text) << '\n';
}

void ReportFileException(CommandContext& context, const CFileException& exception)
{
    ShowAppMessage(context.sink, MessageAboutFile(exception.path, exception.Describe()));
}

void ReportOutOfMemory(const CommandContext& context)
{
    try {
        // InputName makes a fileInHand of "-" read 標準入力. Building either text may allocate, hence
        // the try around both.
        if (context.fileInHand.empty()) context.err << context.applicationName << ": " << kNoMemoryText << '\n';
        else ReportAboutFile(context, InputName(context.fileInHand), kNoMemoryText);
    } catch (const std::bad_alloc&) {
    }
}

bool OutputFailed(CommandContext& context)
{
    if (context.out.Flush()) return false;
    if (context.outputFailureReported) return true;
    // Set before the message is shown, so later calls return true without repeating it.
    context.outputFailureReported = true;
    ShowAppMessage(context.sink, std::string(kStandardOutputName) + ": " + FileErrorMessage(FileCause::generic));
    return true;
}

} // namespace tavrik::cli

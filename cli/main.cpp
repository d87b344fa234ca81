// tavrik-cli: converts memory point files into point data files, lists and checks them.
#include <csignal>
#include <malloc.h>
#include <cstdlib>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/commands.h"
#include "cli/stderr_sink.h"
#include "core/text/text_escape.h"
#include "platform/message_sink.h"

namespace {

// The room a run needs before anything else. Short of it, not even the exception that tells of
// it could be raised (the C++ runtime's reserve for raising one comes from the same heap, at
// its start): said plainly instead, and so is memory running out outside the commands.
constexpr std::size_t kRoomToStart = 64 * 1024;

int ReportNoMemory()
{
    static constexpr char kText[] = "tavrik-cli: メモリーが足りません\n";
    (void)!::write(STDERR_FILENO, kText, sizeof kText - 1);
    return tavrik::cli::kExitFailure;
}

} // namespace

int main(int argc, char** argv)
{
    // A write past the file-size limit then fails with EFBIG, which the writer reports and
    // cleans up after, instead of the signal ending the program with its temporary left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // A run is short: the heap grows in steps of a few hundred KiB and keeps what is freed
    // below 1 MiB instead of handing each 64 KB image back to the system and faulting it in
    // again for the next (a third of a short run's page faults).
    ::mallopt(M_TOP_PAD, 256 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    void* room = std::malloc(kRoomToStart);
    if (room == nullptr) return ReportNoMemory();
    std::free(room);
    try {
        // The name starts every message and the help: escaped, as every printed argument is.
        const std::string applicationName =
            tavrik::VisibleText(tavrik::ApplicationNameFromPath(argc > 0 ? argv[0] : "tavrik-cli"));
        const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        tavrik::cli::CDescriptorOutput out(STDOUT_FILENO, true);
        tavrik::cli::CDescriptorOutput err(STDERR_FILENO, false);
        tavrik::cli::CStderrSink sink(applicationName, err);
        tavrik::cli::CommandContext context{sink, out, err, applicationName};
        return tavrik::cli::RunCommandLine(arguments, context);
    } catch (const std::bad_alloc&) {
        return ReportNoMemory();
    }
}

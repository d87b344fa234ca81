/*
 * Reads standard input into memory up to a limit and reports an input that is too large or fails.
 * After either outcome the vector still holds the bytes that had arrived.
 */
#include "cli/standard_input.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/command_context.h"
#include "core/files/file_errors.h"

namespace tavrik::cli {

StandardInputRead ReadStandardInput(std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
#ifdef _WIN32
    ::_setmode(STDIN_FILENO, _O_BINARY); // the file's bytes, not text with its line ends turned
#endif
    std::uint8_t buffer[65536];
    // The size never exceeds the limit here, so room is at least 1 and a read of 0 bytes means the
    // end. With a limit of 100, room is first 101; after 60 bytes it is 41.
    for (;;) {
        // Never past the one byte that tells a longer input from a whole one.
        const std::size_t room = std::min(sizeof buffer, limit + 1 - bytes.size());
        const ssize_t got = ::read(STDIN_FILENO, buffer, static_cast<unsigned>(room));
        // A signal interrupted the call before any byte came, so it is made again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return StandardInputRead::failed;
        if (got == 0) return StandardInputRead::whole;
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > limit) return StandardInputRead::tooLarge;
    }
}

bool ReportStandardInputRead(StandardInputRead read, std::size_t limit, const CommandContext& context)
{
    switch (read) {
    case StandardInputRead::whole: return true;
    case StandardInputRead::tooLarge:
        ReportAboutFile(context, kStandardInputName, TooLargeMessage(std::to_string(limit) + " バイトを超えています"));
        return false;
    case StandardInputRead::failed: break;
    }
    ReportAboutFile(context, kStandardInputName, "読み込みに失敗しました");
    return false;
}

} // namespace tavrik::cli

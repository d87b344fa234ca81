#include "cli/standard_input.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace tavrik::cli {

bool ReadStandardInput(std::size_t keep, std::vector<std::uint8_t>& bytes, std::uint64_t& total)
{
    bytes.clear();
    total = 0;
#ifdef _WIN32
    ::_setmode(STDIN_FILENO, _O_BINARY); // the file's bytes, not text with its line ends turned
#endif
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        const auto count = static_cast<std::size_t>(got);
        const std::size_t kept = std::min(count, keep - std::min(keep, bytes.size()));
        bytes.insert(bytes.end(), buffer, buffer + kept);
        total += count;
    }
}

} // namespace tavrik::cli

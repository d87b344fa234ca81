#include "cli/text_output.h"

#include <cerrno>
#include <unistd.h>

namespace tavrik::cli {

namespace {

constexpr std::size_t kBufferLimit = 64 * 1024;

} // namespace

void CDescriptorOutput::WriteOut(std::string_view text)
{
    while (!failed && !text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            failed = true;
            break;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void CDescriptorOutput::Write(std::string_view text)
{
    if (failed) return;
    pending.append(text);
    // The error stream goes out line by line, each line in one write, so that lines of
    // processes that share it do not mix.
    if (pending.size() >= kBufferLimit || (!buffered && text.find('\n') != std::string_view::npos)) Flush();
}

bool CDescriptorOutput::Flush()
{
    WriteOut(pending);
    pending.clear();
    return !failed;
}

} // namespace tavrik::cli

/*
 * Puts input bytes on disk for code that takes a path. The first write creates the process's
 * folder and registers its removal at exit; later writes reuse it, and a repeated name overwrites
 * the earlier file.
 */
#include "fuzz/scratch_file.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>

#include "fuzz/fuzz_check.h"

namespace tavrik::fuzz {

namespace {

std::string& ScratchFolder()
{
    static std::string folder;
    return folder;
}

void RemoveScratchFolder()
{
    // With an error code a failed removal throws nothing, which would terminate the process during
    // exit.
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
}

const std::string& EnsureScratchFolder()
{
    std::string& folder = ScratchFolder();
    if (folder.empty()) {
        const bool haveShm = ::access("/dev/shm", W_OK) == 0;
        std::string pattern = (haveShm ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string())
                              + "/tavrik-fuzz-XXXXXX";
        // mkdtemp overwrites the X's in place, so pattern then holds the real folder name.
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        folder = pattern;
        // Registered after the static string was constructed, so it runs before that string is
        // destroyed.
        std::atexit(RemoveScratchFolder);
    }
    return folder;
}

} // namespace

std::string WriteScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = EnsureScratchFolder() + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0);
    // One write may take only part of the bytes.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        FUZZ_CHECK(written > 0);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    // Complete as written: dated a second back, so that the reader need not wait for it to
    // settle as for a file another program may still be writing.
    timespec times[2];
    FUZZ_CHECK(::clock_gettime(CLOCK_REALTIME, &times[0]) == 0);
    times[0].tv_sec -= 1;
    times[1] = times[0];
    // Set after the last write, which would renew the modification time.
    FUZZ_CHECK(::futimens(fd, times) == 0);
    FUZZ_CHECK(::close(fd) == 0);
    return path;
}

} // namespace tavrik::fuzz

// The floor of a safe write: 64048 bytes to a new temporary file beside the target, flushed to
// disk, then renamed over the target. With --sync-folder the folder is flushed as well after
// the rename, as tavrik-cli's writer does. Usage: tavrik-safe-write-floor [--sync-folder] TARGET
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kImageSize = 64048;

int Fail() { return 1; }

} // namespace

int main(int argc, char** argv)
{
    bool syncFolder = false;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--sync-folder") == 0) {
        syncFolder = true;
        first = 2;
    }
    if (argc != first + 1) return 2;
    const std::string target = argv[first];

    static unsigned char image[kImageSize];
    std::memcpy(image, "Dazidur Point Data Format", 25);

    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return Fail();
    if (::write(fd, image, sizeof image) != static_cast<ssize_t>(sizeof image) || ::fsync(fd) != 0 || ::close(fd) != 0 ||
        ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return Fail();
    }
    if (syncFolder) {
        const std::size_t slash = target.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (folderFd < 0 || ::fsync(folderFd) != 0) return Fail();
        ::close(folderFd);
    }
    return 0;
}

/*
 * Makes an empty FAT image, mounts it through FUSE for a test and takes the mount down again. The
 * constructor goes step by step: it checks what it needs, makes the image, enters a private mount
 * namespace, starts the fusefat server and waits for the mount to show. A step that fails leaves
 * its text in `reason` with `mounted` still false. The destructor unmounts, and stops the server,
 * only where the constructor got that far.
 */
#include "tests/fault/fat_image.h"

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace tavrik::testing {

namespace {

constexpr long kFuseMagic = 0x65735546;
constexpr const char* kImageKibibytes = "8192";
constexpr int kMountWaitSteps = 200; // of 25 ms

std::string Found(const char* program)
{
    for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
        const std::string path = std::string(folder) + program;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
}

// Until the mount is in place, statfs() describes the file system that holds the folder, so the
// type tells when fusefat has taken over.
bool IsFuseMount(const std::string& path)
{
    struct statfs info {};
    return ::statfs(path.c_str(), &info) == 0 && info.f_type == kFuseMagic;
}

} // namespace

CFatImage::CFatImage(const std::string& imagePath, const std::string& mountPoint) : mountPoint(mountPoint)
{
    const std::string mkfs = Found("mkfs.fat");
    const std::string fusefat = Found("fusefat");
    if (::geteuid() != 0) reason = "mounting needs root";
    else if (::access("/dev/fuse", R_OK | W_OK) != 0) reason = "/dev/fuse is missing: " + std::string(std::strerror(errno));
    else if (mkfs.empty()) reason = "mkfs.fat is missing (Debian package dosfstools)";
    else if (fusefat.empty()) reason = "fusefat is missing (Debian package fusefat)";
    if (!reason.empty()) return;

    const ChildResult made = RunChild({mkfs, "-C", imagePath, kImageKibibytes});
    if (made.exitCode != 0) {
        reason = "mkfs.fat failed: " + made.err;
        return;
    }
    // Has to come before the server is started, since a child inherits the namespace its parent
    // has at that time.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        reason = "no mount namespace of our own: " + std::string(std::strerror(errno));
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(mountPoint, ignored);
    // fusefat reports every operation on its standard output; nobody reads it, so that it never
    // fills a pipe and stops the file system.
    server = std::make_unique<CChildProcess>(std::vector<std::string>{
        "/bin/sh", "-c", "exec \"$0\" -f -o rw+ \"$1\" \"$2\" >/dev/null 2>&1", fusefat, imagePath, mountPoint});
    // Waits at most 200 steps of 25 ms, five seconds.
    for (int step = 0; step < kMountWaitSteps && !mounted; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        mounted = IsFuseMount(mountPoint);
    }
    if (!mounted) reason = "fusefat did not mount the image";
}

CFatImage::~CFatImage()
{
    if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
    if (server) {
        // The shell replaced itself with fusefat through exec, so the signal reaches the server
        // itself.
        server->Kill(SIGTERM);
        server->Wait();
    }
}

} // namespace tavrik::testing

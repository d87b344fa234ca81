/*
 * Sets up the file-system conditions the fault tests run under and reports what is left in a
 * folder afterwards. CSmallTmpfs mounts in its constructor and unmounts in its destructor, so a
 * caller has to check Mounted() before relying on the size limit. MakeBadInputs fills a folder
 * with inputs to be refused and pairs each path with the message expected for it, built by the
 * text helpers here or taken from the header's constants. The two listing functions return sorted
 * results, so that listings can be compared directly.
 */
#include "tests/fault/fault_fixtures.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "core/formats/mem/mem_point_file.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {

namespace fs = std::filesystem;

namespace {

// Beyond Linux's PATH_MAX of 4096, so the system refuses the whole path, although each 100-byte
// component is within the usual limit of 255.
constexpr std::size_t kPathOfFiveThousandBytes = 5000;

// Reads errno, so it must be called straight after the failed call, before another one can
// overwrite it.
std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

} // namespace

CSmallTmpfs::CSmallTmpfs(const std::string& mountPoint, std::uint64_t sizeBytes) : mountPoint(mountPoint)
{
    if (::geteuid() != 0) {
        reason = "mounting a tmpfs needs root";
        return;
    }
    // A mount namespace of this process's own, with nothing shared back to the system's.
    if (::unshare(CLONE_NEWNS) != 0) {
        reason = ErrnoText("unshare(CLONE_NEWNS)");
        return;
    }
    // A new namespace starts as a copy whose mounts may still propagate to the system's. Without
    // this recursive change to private, the tmpfs could appear outside the process too.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        reason = ErrnoText("making the mounts private");
        return;
    }
    // A failure here is not reported by itself: if the folder is missing, the mount below fails
    // and supplies the reason.
    std::error_code ignored;
    fs::create_directories(mountPoint, ignored);
    const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0755";
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        reason = ErrnoText("mount -t tmpfs");
        return;
    }
    mounted = true;
}

CSmallTmpfs::~CSmallTmpfs()
{
    // MNT_DETACH takes the mount out of the tree even while a file on it is open, where a plain
    // unmount would fail as busy.
    if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
}

std::uint64_t CSmallTmpfs::FreeBytes() const
{
    struct statvfs info {};
    // A failed query also gives 0, so a caller cannot tell it from a full disk.
    if (::statvfs(mountPoint.c_str(), &info) != 0) return 0;
    // f_bavail counts units of f_frsize: 256 free blocks of 4096 bytes give 1048576. The cast
    // keeps the product in 64 bits.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

std::vector<std::string> LeftoverTemporaries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    // A folder that cannot be opened gives an empty list, the same as one without leftovers.
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        // The length test shuts out the bare name ".tmp", which meets both other conditions;
        // ".a.tmp", with six characters, passes.
        if (name.size() > 5 && name.front() == '.' && name.ends_with(".tmp")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string FilledToTheLargestInput(const std::string& head, const std::string& unit, const std::string& tail)
{
    std::string text = head;
    // The 16 bytes are slack below the limit. The subtraction is unsigned, so head and tail must
    // together be well under 64 MiB, and unit must not be empty, or the loop would never end.
    const std::size_t room = kLargestInput - head.size() - tail.size() - 16;
    text.reserve(kLargestInput);
    while (text.size() + unit.size() <= room) text += unit;
    return text + tail;
}

std::vector<std::pair<std::string, long long>> ListTree(const std::string& folder)
{
    std::vector<std::pair<std::string, long long>> entries;
    std::error_code ignored;
    // A subfolder that may not be read is listed but not entered, and stepping with an error_code
    // ends the walk on failure instead of throwing.
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Links are not followed: a link to a file or a folder is recorded as -2, not with its
        // target's size.
        const fs::file_status status = it->symlink_status(ignored);
        long long size = -2;
        if (fs::is_regular_file(status)) size = static_cast<long long>(it->file_size(ignored));
        else if (fs::is_directory(status)) size = -1;
        entries.emplace_back(it->path().string(), size);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string UnrecognisedText(const std::string& path) { return path + "\n    は認識できないファイルです"; }

std::string SameFileText(const std::string& outputPath)
{
    return outputPath + "\n    は入力ファイルと同じファイルです。上書きできません";
}

std::string NoRoomText(const std::string& outputPath)
{
    return "ファイル " + outputPath + " の読み書きに失敗しました（ディスクの空きが足りません）";
}

// The folder must exist and hold none of these links yet, since create_symlink throws when the
// name is taken.
std::vector<BadInput> MakeBadInputs(const std::string& folder)
{
    const std::vector<std::uint8_t> valid = MakeMemImage(MakeNumberedPoints(3));
    const auto file = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = folder + "/" + name;
        WriteFileBytes(path, bytes);
        return path;
    };
    // Cuts or pads the valid image, so the beginning stays genuine and the length is at fault:
    // 10803 loses the last byte, 10805 gains one 0x01.
    const auto sized = [&](const std::string& name, std::size_t size) {
        std::vector<std::uint8_t> bytes = valid;
        bytes.resize(size, 0x01);
        return file(name, bytes);
    };

    std::vector<BadInput> inputs;
    for (const auto& [name, size] : std::vector<std::pair<std::string, std::size_t>>{
             {"empty.mem", 0}, {"short.mem", 10803}, {"long.mem", 10805}, {"megabyte.mem", 1 << 20}}) {
        const std::string path = sized(name, size);
        inputs.push_back({std::to_string(size) + " bytes", path, UnrecognisedText(path), false,
                          "ファイルの大きさ: " + std::to_string(size) + " バイトです (10804 バイトでなければなりません)"});
    }
    // The content is valid, so the name alone must cause the refusal, even with just a space after
    // ".mem".
    for (const std::string name : {"points.txt", "points.mem.bak", "points.PNT", "points", "points.mem "}) {
        const std::string path = file(name, valid);
        inputs.push_back({"named " + name, path, UnrecognisedText(path), true});
    }

    const std::string directory = folder + "/folder.mem";
    fs::create_directory(directory);
    inputs.push_back({"a folder", directory, UnrecognisedText(directory), false, "ファイルではなくフォルダーです"});
    const std::string otherFolder = folder + "/trips";
    fs::create_directory(otherFolder);
    inputs.push_back({"a folder named otherwise", otherFolder, UnrecognisedText(otherFolder), true,
                      "ファイルではなくフォルダーです"});

    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that opens it
    // before checking its type would hang.
    const std::string fifo = folder + "/pipe.mem";
    ::mkfifo(fifo.c_str(), 0644);
    inputs.push_back({"a FIFO without a writer", fifo, UnrecognisedText(fifo)});

    // The name passes the extension check, but the device never reaches an end, so reading until
    // end of file would not finish.
    const std::string device = folder + "/zero.mem";
    fs::create_symlink("/dev/zero", device);
    inputs.push_back({"/dev/zero behind a link", device, UnrecognisedText(device)});

    const std::string dangling = folder + "/dangling.mem";
    fs::create_symlink(folder + "/nothing-here.mem", dangling);
    inputs.push_back({"a dangling link", dangling, kNotFoundText});

    // The relative target resolves beside the link, back to itself. The system reports a loop, not
    // a missing file, hence the other text.
    const std::string loop = folder + "/loop.mem";
    fs::create_symlink("loop.mem", loop);
    inputs.push_back({"a link to itself", loop, kCatchAllText});

    // "地点" in code page 932, as an old device names its files: not UTF-8.
    const std::string notUtf8 = sized("\x92\x6E\x93\x5F\xFF.mem", 10000);
    inputs.push_back({"a name that is not UTF-8", notUtf8, UnrecognisedText(notUtf8), false,
                      "ファイルの大きさ: 10000 バイトです (10804 バイトでなければなりません)"});

    std::string tooLong = folder;
    while (tooLong.size() < kPathOfFiveThousandBytes) tooLong += "/" + std::string(100, 'd');
    // The loop overshoots by up to one component; cutting to 4996 bytes and adding ".mem" gives
    // exactly 5000. Nothing is created at this path.
    tooLong = tooLong.substr(0, kPathOfFiveThousandBytes - 4) + ".mem";
    inputs.push_back({"a path of 5000 bytes", tooLong, kCatchAllText});
    return inputs;
}

} // namespace tavrik::testing

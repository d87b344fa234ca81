#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/same_conversion.h"

namespace tavrik::testing {

// A small tmpfs mounted at a folder, in a mount namespace of this test process's own (so that
// nothing stays mounted when the process ends, however it ends). Needs root; where mounting
// fails, Mounted() is false and Reason() says why.
class CSmallTmpfs {
public:
    CSmallTmpfs(const std::string& mountPoint, std::uint64_t sizeBytes);
    ~CSmallTmpfs();
    CSmallTmpfs(const CSmallTmpfs&) = delete;
    CSmallTmpfs& operator=(const CSmallTmpfs&) = delete;

    bool Mounted() const { return mounted; }
    const std::string& Reason() const { return reason; }
    // Bytes a file may still take there.
    std::uint64_t FreeBytes() const;

private:
    std::string mountPoint;
    bool mounted = false;
    std::string reason;
};

// A program built with AddressSanitizer cannot run under a cap on its address space (ulimit -v):
// its shadow memory needs terabytes of it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// The bound on the memory of a run: twice the largest input the readers take (64 MiB) plus
// 32 MiB.
inline constexpr std::uint64_t kLargestInput = 64ull * 1024 * 1024;
inline constexpr std::uint64_t kMemoryBound = 2 * kLargestInput + 32ull * 1024 * 1024;

// `head`, then `unit` as often as fits below the readers' largest input, then `tail`.
std::string FilledToTheLargestInput(const std::string& head, const std::string& unit, const std::string& tail);

// The temporary files a safe replacement leaves in `folder` when it cannot clean up: names
// of the form ".<name>.tavrik-XXXXXXXXXXXX.tmp".
std::vector<std::string> LeftoverTemporaries(const std::string& folder);

// Every path under `folder` with its size (-1 for a folder, -2 for anything else), to see
// that nothing was written.
std::vector<std::pair<std::string, long long>> ListTree(const std::string& folder);

// An input that tavrik-cli convert and the window's Convert must refuse.
struct BadInput {
    std::string name;          // what is wrong with it
    std::string path;
    std::string readerMessage; // the message the reader shows, line breaks included
    bool wrongExtension = false; // the window stops at the extension check, without a message
    std::string cliMessage = {}; // what tavrik-cli says instead, telling the reason; empty: the reader's
};

// Makes the bad inputs in `folder`: wrong sizes, other extensions, folders, a FIFO, a device
// behind a link, a dangling link, a link to itself, a name that is not UTF-8, a path too long.
std::vector<BadInput> MakeBadInputs(const std::string& folder);

// The reader's texts.
std::string UnrecognisedText(const std::string& path);
inline constexpr const char* kNotFoundText = "ファイルが見つかりませんでした。";
inline constexpr const char* kCatchAllText = "書き込みに失敗しました。";
inline constexpr const char* kAccessDeniedText = "ファイル アクセス禁止";
inline constexpr const char* kSharingText = "ファイルの共有違反です";
std::string SameFileText(const std::string& outputPath);
// The report of a write that failed for want of room (the disk full, or the file-size limit).
std::string NoRoomText(const std::string& outputPath);

// The user nobody, for tests that need to be refused where root is not.
inline constexpr unsigned kNobodyUid = 65534;

} // namespace tavrik::testing

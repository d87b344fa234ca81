#pragma once

#include <memory>
#include <string>

#include "tests/fault/child_process.h"

namespace tavrik::testing {

// A FAT file system, as on the device's memory card: an image made by mkfs.fat, mounted at a
// folder by fusefat in a mount namespace of this test process's own (so that nothing stays
// mounted when the process ends). Needs root, /dev/fuse, mkfs.fat and fusefat; where any is
// missing or the mount fails, Mounted() is false and Reason() says why.
class CFatImage {
public:
    CFatImage(const std::string& imagePath, const std::string& mountPoint);
    ~CFatImage();
    CFatImage(const CFatImage&) = delete;
    CFatImage& operator=(const CFatImage&) = delete;

    bool Mounted() const { return mounted; }
    const std::string& Reason() const { return reason; }

private:
    std::string mountPoint;
    std::unique_ptr<CChildProcess> server; // fusefat, in the foreground
    bool mounted = false;
    std::string reason;
};

} // namespace tavrik::testing

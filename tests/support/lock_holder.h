#pragma once

#include <string>
#include <sys/types.h>

namespace tavrik::testing {

// Another process holding an exclusive lock on a file, as a second program that has the file
// open would. The lock is held from construction until destruction.
class CLockHolder {
public:
    explicit CLockHolder(const std::string& path);
    ~CLockHolder();
    CLockHolder(const CLockHolder&) = delete;
    CLockHolder& operator=(const CLockHolder&) = delete;

private:
    pid_t child = -1;
    int releaseFd = -1; // closing it lets the child go
};

} // namespace tavrik::testing

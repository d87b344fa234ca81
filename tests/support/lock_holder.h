#pragma once

#include <string>
#ifndef _WIN32
#include <sys/types.h>
#endif

namespace tavrik::testing {

// Another process holding an exclusive lock on a file, as a second program that has the file
// open would. The lock is held from construction until destruction. On Windows the test itself
// holds the file open for writing, which keeps the other openers out just as another program would.
class CLockHolder {
public:
    explicit CLockHolder(const std::string& path);
    ~CLockHolder();
    CLockHolder(const CLockHolder&) = delete;
    CLockHolder& operator=(const CLockHolder&) = delete;

private:
#ifdef _WIN32
    void* handle = nullptr;
#else
    pid_t child = -1;
    int releaseFd = -1; // closing it lets the child go
#endif
};

} // namespace tavrik::testing

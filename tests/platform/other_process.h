#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

namespace tavrik::testing {

// Another process that holds an exclusive flock on a file until this object is destroyed.
class COtherProcessLock {
public:
    explicit COtherProcessLock(const std::string& path);
    ~COtherProcessLock();
    COtherProcessLock(const COtherProcessLock&) = delete;
    COtherProcessLock& operator=(const COtherProcessLock&) = delete;

    // True once the other process has the lock.
    bool Held() const { return held; }

private:
    pid_t child = -1;
    int releaseFd = -1;
    bool held = false;
};

// True when another process could take an exclusive flock on the file right now.
bool OtherProcessCanLock(const std::string& path);

// Runs `body` in a forked child and returns its result as the child's exit status
// (-1 when the child did not exit normally).
int RunInChild(const std::function<int()>& body);

} // namespace tavrik::testing

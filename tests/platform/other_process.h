#pragma once

#include <functional>
#include <string>

namespace tavrik::testing {

// True when another process could take an exclusive flock on the file right now.
bool OtherProcessCanLock(const std::string& path);

// Runs `body` in a forked child and returns its result as the child's exit status
// (-1 when the child did not exit normally).
int RunInChild(const std::function<int()>& body);

} // namespace tavrik::testing

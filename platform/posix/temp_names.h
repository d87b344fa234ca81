#pragma once

#include <cstddef>
#include <string>

namespace tavrik::posix {

// The target's name is cut to this in the temporary's name, so that ".<name>.XXXXXX.tmp"
// stays within the 255 bytes a file name may have.
inline constexpr std::size_t kMaxTempStemBytes = 200;

// A fresh name for a temporary beside the target `targetName`: ".<name>.XXXXXX.tmp", the
// name cut to kMaxTempStemBytes at a UTF-8 character boundary, XXXXXX six letters or digits
// nobody can guess.
std::string TemporaryName(const std::string& targetName);

// True when `entry` has the form of a temporary made for `targetName`.
bool IsTemporaryOf(const std::string& entry, const std::string& targetName);

// Removes the temporaries for `targetName` in the folder that writers killed before they could
// clean up left: entries of that form, regular files, that no live writer holds locked. The
// caller holds the target's own lock, so no other writer of it is between its steps.
void RemoveLeftTemporaries(int folderFd, const std::string& targetName);

} // namespace tavrik::posix

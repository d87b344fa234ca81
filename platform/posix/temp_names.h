#pragma once

#include <cstddef>
#include <string>

namespace tavrik::posix {

// A fresh name for a temporary beside the target `targetName`, of the form
// platform/temp_name_form.h gives, the name cut at a UTF-8 character boundary.
std::string TemporaryName(const std::string& targetName);

// True when `entry` has the form of a temporary made for `targetName`.
bool IsTemporaryOf(const std::string& entry, const std::string& targetName);

// Removes the temporaries for `targetName` in the folder that writers killed before they could
// clean up left: entries of that form, regular files, that no live writer holds locked. The
// caller holds the target's own lock, so no other writer of it is between its steps.
void RemoveLeftTemporaries(int folderFd, const std::string& targetName);

} // namespace tavrik::posix

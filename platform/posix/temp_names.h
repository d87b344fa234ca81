#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/temp_name_form.h"

namespace tavrik::posix {

// The name of a temporary beside the target `targetName`, of the form platform/temp_name_form.h
// gives, the name cut at a UTF-8 character boundary. For a slot below
// kTemporarySlots the twelve letters and digits are a hash of the name and the slot, so that
// the sweep finds it; for any other slot they are random.
std::string TemporaryName(const std::string& targetName, int slot);

// Removes the temporaries for `targetName` that writers killed before they could clean up left
// in the folder: only what is provably one of ours (see the rule in the definition). The caller
// holds the target's own lock, so no other writer of it is between its steps.
void RemoveLeftTemporaries(int folderFd, const std::string& targetName);

} // namespace tavrik::posix

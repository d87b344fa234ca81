#pragma once

#include <cstdint>
#include <string>

#include "platform/temp_name_form.h"

namespace tavrik::win32 {

// The name of a temporary beside the target `targetName`: ".<name>.tavrik-XXXXXXXXXXXX.tmp",
// the name cut in UTF-16 units, never inside a surrogate pair, with the suffix and the limit
// of platform/temp_name_form.h. For a slot below kTemporarySlots the twelve letters and digits
// are a hash of the name and the slot, so that the sweep finds it; for any other, random.
std::wstring TemporaryName(const std::wstring& targetName, int slot);

// Removes the temporaries of `targetName` in `folder` (empty, or ending in a separator) that
// writers killed before they could remove them left, where the system could not remove them
// itself; only what is provably one of ours (see the rule in the definition).
void RemoveLeftTemporaries(const std::wstring& folder, const std::wstring& targetName);

} // namespace tavrik::win32

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavrik::posix {

// The names a temporary of one target takes first. Derived from the target's name, they can be
// looked up one by one: finding what a killed writer left costs the same in any folder.
// Writers of one new target at the same time each take a slot of their own.
inline constexpr int kTemporarySlots = 16;

// The most a temporary of ours holds: nothing we write comes near it (a point data file is
// 64048 bytes, a listing of the largest input well under a megabyte); it is the cap on what
// any input may be, so that no output drawn from one input can exceed it.
inline constexpr std::uint64_t kMaxTemporaryBytes = 64ull * 1024 * 1024;

// The name of a temporary beside the target `targetName`, of the form platform/temp_name_form.h
// gives, the name cut at a UTF-8 character boundary. For a slot below
// kTemporarySlots the twelve letters and digits are a hash of the name and the slot, so that
// the sweep finds it; for any other slot they are random.
std::string TemporaryName(const std::string& targetName, int slot);

// True when `entry` has the form of a temporary made for `targetName`, in any slot.
bool IsTemporaryOf(const std::string& entry, const std::string& targetName);

// Removes the temporaries for `targetName` that writers killed before they could clean up left
// in the folder: only what is provably one of ours (see the rule in the definition). The caller
// holds the target's own lock, so no other writer of it is between its steps.
void RemoveLeftTemporaries(int folderFd, const std::string& targetName);

} // namespace tavrik::posix

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavrik::fuzz {

// Writes `size` bytes to the file `name` in this process's scratch folder (on /dev/shm when
// there is one, so that a file per input costs no disk) and returns its path. The folder is
// removed when the process exits.
std::string WriteScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size);

} // namespace tavrik::fuzz

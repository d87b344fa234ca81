#pragma once

#include <cstddef>
#include <string>

namespace tavrik {

// A count as a message shows it, its digits grouped by three: "2,594", "1,234,567".
std::string CountText(std::size_t count);

} // namespace tavrik

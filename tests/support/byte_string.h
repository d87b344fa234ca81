#pragma once

#include <initializer_list>
#include <string>

namespace tavrik::testing {

// A string of the given byte values (0 to 255), for encoded names and their fields.
inline std::string ByteString(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int v : values) bytes.push_back(static_cast<char>(v));
    return bytes;
}

} // namespace tavrik::testing

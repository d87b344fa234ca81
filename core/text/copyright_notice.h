#pragma once

#include <string_view>

namespace tavrik {

// The lines that follow the name and version in both programs' --version texts.
inline constexpr std::string_view kCopyrightNotice =
    "Copyright (c) 2026 The Tavrik authors\n"
    "MIT License\n";

} // namespace tavrik

#pragma once

// What the two interleaving timers of the benchmarks share: reading the commands of their
// command line and taking medians.
#include <algorithm>
#include <cstring>
#include <vector>

namespace tavrik::bench {

// The commands after argv[first], each introduced by "--", as argument vectors ending in a null
// pointer ready for execv. Empty when argv[first] is not "--" or a command is empty.
inline std::vector<std::vector<char*>> ReadCommands(int argc, char** argv, int first)
{
    std::vector<std::vector<char*>> commands;
    if (first >= argc || std::strcmp(argv[first], "--") != 0) return {};
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            commands.emplace_back();
            continue;
        }
        commands.back().push_back(argv[i]);
    }
    for (auto& command : commands) {
        if (command.empty()) return {};
        command.push_back(nullptr);
    }
    return commands;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace tavrik::bench

#pragma once

#include <string>
#include <vector>

#include "platform/window/window_backend.h"

namespace tavrik::testing {

// What a window reported to its dialog, in order.
struct RecordingEvents : IWindowEvents {
    void OnCommand(int id) override { commands.push_back(id); }
    void OnSysCommand(unsigned id) override { sysCommands.push_back(id); }
    void OnDropFiles(const std::vector<std::string>& paths) override { drops.push_back(paths); }

    std::vector<int> commands;
    std::vector<unsigned> sysCommands;
    std::vector<std::vector<std::string>> drops;
};

} // namespace tavrik::testing

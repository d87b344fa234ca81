/*
 * Stands in for a dialog's own code in window tests by noting each report it gets. Every kind of
 * report has its own list, so the order between two kinds is not kept; tests clear the lists
 * themselves.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/window/window_backend.h"

namespace tavrik::testing {

// What a window reported to its dialog, in order.
struct RecordingEvents : IWindowEvents {
    void OnCommand(int id) override { commands.push_back(id); }
    void OnSysCommand(unsigned id) override { sysCommands.push_back(id); }
    void OnDropFiles(const std::vector<std::string>& paths) override { drops.push_back(paths); }
    void OnListEvent(int id, const ListEvent& event) override { listEvents.push_back({id, event}); }

    std::vector<int> commands;
    std::vector<unsigned> sysCommands;
    std::vector<std::vector<std::string>> drops;
    std::vector<std::pair<int, ListEvent>> listEvents;
};

} // namespace tavrik::testing

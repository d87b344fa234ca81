/*
 * Keeps a fixed table of named temporaries that a signal handler can unlink before the program
 * ends. Registration fills a free slot and publishes it through its flag; the handler walks the
 * table, unlinks each published entry and raises the signal again.
 */
#include "platform/posix/signal_cleanup.h"

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace tavrik::posix {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSlotCount = 8;
constexpr std::size_t kMaxNameBytes = 255;

// The folder descriptor is borrowed, so its owner must unregister the slot before closing it. The
// name is a copy in place, which the handler reads without touching a std::string.
struct Slot {
    std::atomic<bool> used{false};
    int folderFd = -1;
    char name[kMaxNameBytes + 1] = {};
};

Slot slots[kSlotCount];
std::atomic<bool> handlersInstalled{false};

void RemoveTemporariesAndEnd(int signal)
{
    for (Slot& slot : slots)
        if (slot.used.load()) ::unlinkat(slot.folderFd, slot.name, 0);
    // SA_RESETHAND put the default action back; raised again, the signal ends the program.
    ::raise(signal);
}

void InstallHandlers()
{
    if (handlersInstalled.exchange(true)) return;
    for (const int signal : kEndingSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        // SA_NODEFER leaves the signal unblocked inside its own handler, so the raise there takes
        // effect at once.
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(signal, &action, nullptr);
    }
}

sigset_t EndingSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kEndingSignals) sigaddset(&set, signal);
    return set;
}

} // namespace

int RegisterTemporary(int folderFd, const std::string& name)
{
    if (name.size() > kMaxNameBytes) return -1;
    InstallHandlers();
    const CEndingSignalsHeld held;
    for (int k = 0; k < kSlotCount; ++k) {
        Slot& slot = slots[k];
        if (slot.used.load()) continue;
        slot.folderFd = folderFd;
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        // Stored last: a handler that sees the flag set finds the descriptor and name complete.
        slot.used.store(true);
        return k;
    }
    // The temporary stays usable, but no signal will remove it; UnregisterTemporary ignores the
    // -1.
    return -1;
}

void UnregisterTemporary(int slot)
{
    if (slot >= 0 && slot < kSlotCount) slots[slot].used.store(false);
}

CEndingSignalsHeld::CEndingSignalsHeld()
{
    const sigset_t set = EndingSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous);
}

CEndingSignalsHeld::~CEndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous, nullptr); }

} // namespace tavrik::posix

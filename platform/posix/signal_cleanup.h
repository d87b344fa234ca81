#pragma once

#include <csignal>
#include <string>

namespace tavrik::posix {

// Named temporaries are removed when SIGINT, SIGTERM or SIGHUP ends the program while they
// exist: the first registration installs a handler for each of these signals that is at its
// default action (one the program ignores or handles stays so). The handler removes every
// registered temporary and ends the program with the signal, as its default action would.

// Registers the entry `name` of the folder `folderFd` (both valid until unregistered); the
// slot to unregister, or -1 when every slot is taken.
int RegisterTemporary(int folderFd, const std::string& name);
void UnregisterTemporary(int slot);

// Holds SIGINT, SIGTERM and SIGHUP back from this thread for its lifetime, for steps that
// must not be cut between them; a signal that came meanwhile is handled at the end.
class CEndingSignalsHeld {
public:
    CEndingSignalsHeld();
    ~CEndingSignalsHeld();
    CEndingSignalsHeld(const CEndingSignalsHeld&) = delete;
    CEndingSignalsHeld& operator=(const CEndingSignalsHeld&) = delete;

private:
    sigset_t previous;
};

} // namespace tavrik::posix

#pragma once

#include <string>

#include "tests/fault/cli_fixture.h"

namespace tavrik::testing {

// What a batch of conversions sent a signal at random moments came to.
struct KillBatch {
    int runs = 0;
    int killed = 0;      // ended by the signal
    int finished = 0;    // done before the signal came
    int keptOld = 0;     // the output was the old file afterwards
    int completeNew = 0; // it was a complete new conversion
    double typicalSeconds = 0;
    double lastBoundSeconds = 0;
    unsigned seed = 0;
};

// Conversions killed part way: each run converts, onto one existing output in `folder`, the
// input the output does not hold, and is sent `signal` at a random moment. After each the
// output must be the old file or a complete new conversion, and, for a signal other than
// SIGKILL, no temporary may be left in the folder.
class KillFixture : public CliFaultTest {
protected:
    KillBatch RunKillBatch(const std::string& folder, int signal, int runs);
};

} // namespace tavrik::testing

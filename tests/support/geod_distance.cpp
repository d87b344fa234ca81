/*
 * Gets reference distances from the geod program: the pairs go as lines of numbers into a scratch
 * file, one shell run reads them all, and the third number of each output line is kept. Problems
 * with the run are returned as text, and distances read before a bad line stay in the result, so
 * callers must look at the failure text first.
 */
#include "tests/support/geod_distance.h"

#include <sstream>

#include "tests/support/command_output.h"

namespace tavrik::testing {

GeodRun DistancesWithGeod(const std::vector<std::pair<GeoPosition, GeoPosition>>& pairs, double radiusMetres)
{
    GeodRun run;
    if (!HasProgram("geod")) {
        run.failure = "geod was not found on the PATH; it comes with the Debian package proj-bin "
                      "(scripts/install-deps.sh installs it)";
        return run;
    }
    std::ostringstream input;
    // The default six digits would cut 139.767125 to 139.767, some ten metres away.
    input.precision(12);
    for (const auto& [a, b] : pairs) input << a.lat << ' ' << a.lon << ' ' << b.lat << ' ' << b.lon << '\n';
    CScratchFile inputFile(".txt");
    if (!inputFile.Write(input.str())) {
        run.failure = "cannot write the geod input";
        return run;
    }
    std::ostringstream radius;
    radius.precision(12);
    radius << radiusMetres;
    // With -f the azimuths come as decimal numbers instead of degrees, minutes and seconds, so the
    // loop below can read past them as doubles.
    const CommandResult r =
        RunCommand("geod -I +R=" + radius.str() + " +units=m -f %.9f < " + ShellQuote(inputFile.Path()));
    if (!r.started || r.exitCode != 0) {
        run.failure = "geod failed with exit code " + std::to_string(r.exitCode);
        return run;
    }
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        double forward = 0.0, back = 0.0, metres = 0.0;
        if (!(fields >> forward >> back >> metres)) {
            run.failure = "unexpected geod output line: " + line;
            return run;
        }
        run.metres.push_back(metres);
    }
    if (run.metres.size() != pairs.size())
        run.failure = "geod gave " + std::to_string(run.metres.size()) + " distances for " + std::to_string(pairs.size()) + " pairs";
    return run;
}

} // namespace tavrik::testing

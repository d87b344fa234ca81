/*
 * Shifts positions between two datums by running cs2cs, as a reference for the tests. Both public
 * functions go through RunCs2cs and differ only in which definition is the source. Positions go
 * out through a scratch file, one per line, and the output is read back in the same order; the
 * first problem ends the run with its text in `failure`.
 */
#include "tests/support/cs2cs_shift.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tests/support/command_output.h"

namespace tavrik::testing {

double LongitudeDifference(double a, double b)
{
    const double d = std::fabs(a - b);
    // For 179.5 and -179.5, d is 359 and the result 1. Both values must lie within -180 to 180.
    return std::min(d, 360.0 - d);
}

namespace {

constexpr const char* kTokyo = "+proj=longlat +ellps=bessel +towgs84=-146.414,507.337,680.507";
constexpr const char* kWgs84 = "+proj=longlat +datum=WGS84";

Cs2csRun RunCs2cs(const std::string& from, const std::string& to, const std::vector<GeoPosition>& tokyo)
{
    Cs2csRun run;
    if (!HasProgram("cs2cs")) {
        run.failure = "cs2cs was not found on the PATH; it comes with the Debian package proj-bin "
                      "(scripts/install-deps.sh installs it)";
        return run;
    }
    std::ostringstream input;
    // Twelve significant digits leave nine decimals for a longitude such as 139; the default of
    // six would leave three.
    input.precision(12);
    for (const GeoPosition& p : tokyo) {
        input << p.lon << ' ' << p.lat << '\n'; // cs2cs takes longitude first
    }
    CScratchFile inputFile(".txt");
    if (!inputFile.Write(input.str())) {
        run.failure = "cannot write the cs2cs input";
        return run;
    }
    // The definitions stay unquoted so that the shell splits them into separate + parameters.
    const CommandResult r = RunCommand("cs2cs -f %.12f " + from + " +to " + to + " < " + ShellQuote(inputFile.Path()));
    if (!r.started || r.exitCode != 0) {
        run.failure = "cs2cs failed with exit code " + std::to_string(r.exitCode);
        return run;
    }
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        GeoPosition p;
        if (!(fields >> p.lon >> p.lat)) {
            run.failure = "unexpected cs2cs output line: " + line;
            return run;
        }
        run.results.push_back(p);
    }
    if (run.results.size() != tokyo.size()) {
        run.failure = "cs2cs gave " + std::to_string(run.results.size()) + " results for " +
                      std::to_string(tokyo.size()) + " positions";
    }
    return run;
}

} // namespace

Cs2csRun ShiftTokyoToWgs84WithCs2cs(const std::vector<GeoPosition>& tokyo) { return RunCs2cs(kTokyo, kWgs84, tokyo); }

Cs2csRun ShiftWgs84ToTokyoWithCs2cs(const std::vector<GeoPosition>& wgs84) { return RunCs2cs(kWgs84, kTokyo, wgs84); }

} // namespace tavrik::testing

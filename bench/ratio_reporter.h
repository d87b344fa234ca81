#pragma once

// The report of the in-memory benchmarks: the usual console report, and the real time per
// iteration of each benchmark kept for the ratio each program prints after it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

namespace tavrik {

// Keeps the real time per iteration of each benchmark: the median aggregate when there is one,
// otherwise the single run.
class CRatioReporter final : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that the report can be read by a script.
    CRatioReporter() : ConsoleReporter(::isatty(1) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medians[name] = run.GetAdjustedRealTime();
            } else {
                singles[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // 0 when the benchmark did not run.
    double TimeOf(const std::string& name) const
    {
        if (const auto it = medians.find(name); it != medians.end()) return it->second;
        if (const auto it = singles.find(name); it != singles.end()) return it->second;
        return 0;
    }

private:
    std::map<std::string, double> medians;
    std::map<std::string, double> singles;
};

// Runs the benchmarks the command line names, then prints one line with the ratio of the
// measured benchmark's time to its floor's: "<measured>: N ns, <floor>: N ns, ratio R (goal: at
// most G)", which bench/run.sh picks up by its first words. Exit status 1 for unknown arguments.
inline int RunAndPrintRatio(int* argc, char** argv, const std::string& measuredName, const std::string& measuredLabel,
                            const std::string& floorName, const std::string& floorLabel, double goal)
{
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv)) return 1;
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double measured = reporter.TimeOf(measuredName);
    const double floor = reporter.TimeOf(floorName);
    if (measured > 0 && floor > 0) {
        std::printf("%s: %.0f ns, %s: %.0f ns, ratio %.2f (goal: at most %.0f)\n", measuredLabel.c_str(), measured,
                    floorLabel.c_str(), floor, measured / floor, goal);
    }
    return 0;
}

} // namespace tavrik

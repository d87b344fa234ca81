// Times whole processes, interleaved: each round runs every command once, in an order that
// rotates from round to round, so that a slow spell of the machine (flushes to disk vary the
// most) falls on all commands alike. Compares the first command, the subject, with each other.
//
// Usage: tavrik-process-timer RUNS WARMUP -- SUBJECT [ARGS...] -- OTHER [ARGS...] [-- ...]
// Prints per command the median, mean and fastest run in milliseconds, then for each other
// command the median of the subject's time divided by that command's time in the same round;
// the same for the processor time (user and system) each run took.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/interleaved_runs.h"

namespace {

using tavrik::bench::Median;
using tavrik::bench::ReadCommands;

double NowSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// Runs the command with its output discarded; returns its time in seconds, or a negative
// value when it did not exit with 0, and the processor time it took in `processor`.
double TimeOnce(const std::vector<char*>& argv, double& processor)
{
    const double start = NowSeconds();
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) return -1;
    const double elapsed = NowSeconds() - start;
    processor = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::vector<char*>> commands = ReadCommands(argc, argv, 3);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
    const int warmup = argc > 2 ? std::atoi(argv[2]) : 0;
    if (runs < 1 || warmup < 0 || commands.size() < 2) {
        std::fprintf(stderr, "usage: %s RUNS WARMUP -- SUBJECT [ARGS...] -- OTHER [ARGS...] [-- ...]\n", argv[0]);
        return 2;
    }

    const std::size_t count = commands.size();
    std::vector<std::vector<double>> times(count);
    std::vector<std::vector<double>> processorTimes(count);
    for (int round = 0; round < warmup + runs; ++round) {
        std::vector<double> roundTimes(count);
        std::vector<double> roundProcessor(count);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t which = (static_cast<std::size_t>(round) + k) % count;
            roundTimes[which] = TimeOnce(commands[which], roundProcessor[which]);
            if (roundTimes[which] < 0) {
                std::fprintf(stderr, "%s failed\n", commands[which][0]);
                return 1;
            }
        }
        if (round >= warmup) {
            for (std::size_t k = 0; k < count; ++k) {
                times[k].push_back(roundTimes[k]);
                processorTimes[k].push_back(roundProcessor[k]);
            }
        }
    }

    for (std::size_t k = 0; k < count; ++k) {
        double sum = 0;
        for (const double t : times[k]) sum += t;
        std::printf("command %zu: median %.3f ms, mean %.3f ms, fastest %.3f ms (%d runs); processor time median %.3f ms\n",
                    k + 1, Median(times[k]) * 1e3, sum / static_cast<double>(times[k].size()) * 1e3,
                    *std::min_element(times[k].begin(), times[k].end()) * 1e3, runs, Median(processorTimes[k]) * 1e3);
    }
    for (std::size_t k = 1; k < count; ++k) {
        std::vector<double> ratios;
        for (std::size_t r = 0; r < times[0].size(); ++r) ratios.push_back(times[0][r] / times[k][r]);
        std::printf("ratio 1/%zu: %.2f (median of the rounds' ratios), %.2f (ratio of the medians)\n", k + 1,
                    Median(ratios), Median(times[0]) / Median(times[k]));
        std::printf("processor ratio 1/%zu: %.2f (ratio of the medians)\n", k + 1,
                    Median(processorTimes[0]) / Median(processorTimes[k]));
    }
    return 0;
}

// Times the start-up of window programs and takes their peak memory, interleaved: each round
// runs every command once, in an order that rotates from round to round. A command reports the
// moment its window has been shown as a CLOCK_MONOTONIC time in nanoseconds on standard output
// (see shown_probe.h) and ends; its start-up is that moment less the moment it was started. A
// command that writes two such times is timed from the first to the second; one whose output
// does not begin with a time is timed from its start to its end.
//
// Usage: tavrik-gui-startup-timer RUNS WARMUP -- SUBJECT [ARGS...] -- FLOOR [ARGS...]
// Prints per command the median start-up in milliseconds and the median peak resident memory
// in MiB, then the subject's ratios to the floor: the median of the rounds' start-up ratios and
// the ratio of the median peaks.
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

struct Sample {
    double startupSeconds = -1;
    double peakMiB = -1;
    std::string failure; // why there is no sample
};

long long NowNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

Sample RunOnce(const std::vector<char*>& argv)
{
    int out[2];
    if (::pipe(out) != 0) return {-1, -1, "no pipe"};
    const long long start = NowNanoseconds();
    const pid_t child = ::fork();
    if (child < 0) return {-1, -1, "no fork"};
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(null, 2) < 0) ::_exit(127);
        ::close(out[0]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) return {-1, -1, "lost the process"};
    if (!WIFEXITED(status)) return {-1, -1, "killed by signal " + std::to_string(WTERMSIG(status))};
    if (WEXITSTATUS(status) != 0) return {-1, -1, "exit status " + std::to_string(WEXITSTATUS(status))};
    // A command whose output does not begin with a time (a command-line conversion) is timed to
    // its end.
    const bool timed = !text.empty() && text[0] >= '0' && text[0] <= '9';
    char* rest = nullptr;
    const long long first = timed ? std::strtoll(text.c_str(), &rest, 10) : 0;
    const long long second = timed ? std::strtoll(rest, nullptr, 10) : 0;
    const long long from = second > 0 ? first : start;
    const long long shown = !timed ? NowNanoseconds() : second > 0 ? second : first;
    if (shown <= from) return {-1, -1, "no time of a shown window on its output"};
    return {static_cast<double>(shown - from) * 1e-9, static_cast<double>(usage.ru_maxrss) / 1024.0, {}};
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::vector<char*>> commands = ReadCommands(argc, argv, 3);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
    const int warmup = argc > 2 ? std::atoi(argv[2]) : 0;
    if (runs < 1 || warmup < 0 || commands.size() != 2) {
        std::fprintf(stderr, "usage: %s RUNS WARMUP -- SUBJECT [ARGS...] -- FLOOR [ARGS...]\n", argv[0]);
        return 2;
    }

    std::vector<Sample> samples[2];
    for (int round = -warmup; round < runs; ++round) {
        Sample taken[2];
        for (int k = 0; k < 2; ++k) {
            const int which = (round + k + warmup) % 2;
            taken[which] = RunOnce(commands[static_cast<std::size_t>(which)]);
            if (taken[which].startupSeconds < 0) {
                std::fprintf(stderr, "%s: %s: %s\n", argv[0], commands[static_cast<std::size_t>(which)][0],
                             taken[which].failure.c_str());
                return 1;
            }
        }
        if (round < 0) continue;
        for (int k = 0; k < 2; ++k) samples[k].push_back(taken[k]);
    }

    const char* names[2] = {"subject", "floor"};
    double medianPeak[2];
    for (int k = 0; k < 2; ++k) {
        std::vector<double> times, peaks;
        for (const Sample& s : samples[k]) {
            times.push_back(s.startupSeconds * 1e3);
            peaks.push_back(s.peakMiB);
        }
        medianPeak[k] = Median(peaks);
        std::printf("%s: start-up median %.1f ms (fastest %.1f ms), peak memory median %.1f MiB  [%s]\n", names[k],
                    Median(times), *std::min_element(times.begin(), times.end()), medianPeak[k],
                    commands[static_cast<std::size_t>(k)][0]);
    }
    std::vector<double> timeRatios;
    for (std::size_t i = 0; i < samples[0].size(); ++i)
        timeRatios.push_back(samples[0][i].startupSeconds / samples[1][i].startupSeconds);
    std::vector<double> differences;
    for (std::size_t i = 0; i < samples[0].size(); ++i)
        differences.push_back((samples[0][i].startupSeconds - samples[1][i].startupSeconds) * 1e3);
    std::printf("ratio start-up: %.2f (median of %d paired runs)\n", Median(timeRatios), runs);
    std::printf("difference start-up: %.1f ms (median of %d paired runs)\n", Median(differences), runs);
    std::printf("ratio peak memory: %.2f\n", medianPeak[0] / medianPeak[1]);
    return 0;
}

#pragma once

// What the benchmarks measure with: a steady clock and the process's peak memory.

#include <sys/resource.h>

#include <chrono>

namespace tarnwick::bench {

using Clock = std::chrono::steady_clock;

// The most memory the process has held so far, in kilobytes.
inline long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

inline double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

} // namespace tarnwick::bench

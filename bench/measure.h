#pragma once

// What the benchmarks measure with: a steady clock, the process's peak memory, and the most
// threads and open descriptors it held over a stretch of work.

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stop_token>
#include <thread>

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

// The counts below read /proc into buffers on the stack, never the heap, so that sampling
// while the dialog runs leaves its peak memory as it was.

// The process's threads now, from /proc/self/status; 0 where it cannot be read.
inline int CountThreads()
{
    const int status = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (status == -1)
        return 0;
    char text[4096];
    const ssize_t size = read(status, text, sizeof text - 1);
    close(status);
    if (size <= 0)
        return 0;
    text[size] = '\0';
    const char* line = std::strstr(text, "\nThreads:");
    return line != nullptr ? std::atoi(line + 9) : 0;
}

// The process's open descriptors now, the standard three included, leaving out the one this
// count opens to list them; 0 where /proc/self/fd cannot be read.
inline int CountDescriptors()
{
    const int folder = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder == -1)
        return 0;
    alignas(dirent64) char entries[8192];
    int descriptors = 0;
    ssize_t size;
    while ((size = getdents64(folder, entries, sizeof entries)) > 0)
        for (ssize_t at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            if (entry->d_name[0] != '.')
                ++descriptors;
            at += entry->d_reclen;
        }
    close(folder);
    return std::max(descriptors - 1, 0);
}

struct ResourcePeaks {
    int threads = 0;
    int descriptors = 0;
};

// Samples the process's threads and open descriptors about every 5 ms, on a thread of
// its own that neither count includes, from construction until Stop(). The first sample is
// taken before the constructor returns and the last one in Stop(), so a walk shorter than the
// period is still seen, and the sampler's own stack is in place before anything is measured.
class ResourceSampler {
public:
    ResourceSampler()
        : sampler_([this](std::stop_token stop) { Run(stop); })
    {
        started_.wait(false);
    }

    ResourceSampler(const ResourceSampler&) = delete;
    ResourceSampler& operator=(const ResourceSampler&) = delete;

    // The peaks, once the sampler has taken its last sample and ended.
    ResourcePeaks Stop()
    {
        if (sampler_.joinable()) {
            sampler_.request_stop();
            sampler_.join();
        }
        return peaks_;
    }

private:
    void Run(const std::stop_token& stop)
    {
        for (;;) {
            peaks_.threads = std::max(peaks_.threads, CountThreads() - 1);
            peaks_.descriptors = std::max(peaks_.descriptors, CountDescriptors());
            if (!started_.exchange(true))
                started_.notify_one();
            if (stop.stop_requested())
                return;
            // Often enough for a walk's peaks, seldom enough to cost the walk nothing it would show.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Written by the sampler alone and read only after it has been joined.
    ResourcePeaks peaks_;
    std::atomic<bool> started_ = false;
    std::jthread sampler_;
};

} // namespace tarnwick::bench

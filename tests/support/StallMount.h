#pragma once

// A folder mounted through FUSE whose listings stall on request: one folder name that never
// answers, or answers late, as on a network server that is slow or has stopped; or every listing
// late, as over a network. The mount shows a source folder, and goes (with every call left
// waiting on it failing) with the object.

#include <string>
#include <sys/types.h>

namespace tarnwick::test {

struct StallOptions {
    std::string hang;   // a folder of this name is never opened
    std::string slow;   // a folder of this name opens after slowMs
    int slowMs = 0;
    int listMs = 0;       // every listing answers this late
    bool noTypes = false; // listings give DT_UNKNOWN for every entry
    std::string deny{};   // opening a folder of this name fails with EACCES
    bool plainRename = false; // renames that must not replace are refused (EINVAL); no hard links
};

class StallMount {
public:
    StallMount(const std::string& source, const std::string& mountPoint, const StallOptions& options);
    ~StallMount();
    StallMount(const StallMount&) = delete;
    StallMount& operator=(const StallMount&) = delete;

    // Empty when mounted; otherwise why not (no FUSE here, no permission).
    const std::string& Unavailable() const { return unavailable_; }
    // Waits (at most `seconds`) until a folder named `name` starts to be opened; false if not.
    bool WaitForOpen(const std::string& name, int seconds = 10);
    // Ends the file system: every call waiting on it fails at once, and the mount goes.
    void End();
    // The server stops answering, as one that hangs, and answers again on Resume.
    void Stop();
    void Resume();

private:
    bool WaitForLine(const std::string& line, int seconds);

    std::string mountPoint_;
    std::string unavailable_;
    pid_t server_ = -1;
    int notices_ = -1;
    std::string pending_; // read and not yet split into lines
};

} // namespace tarnwick::test

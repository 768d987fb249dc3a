#pragma once

// The dialog keeps its place between runs: a benchmark keeps it in a folder of its own, never in
// the user's settings, removed when this goes.

#include <stdlib.h>
#include <unistd.h>

namespace tarnwick::bench {

class ScratchSettings {
public:
    ScratchSettings()
    {
        if (mkdtemp(folder_) != nullptr)
            setenv("XDG_CONFIG_HOME", folder_, 1);
        else
            folder_[0] = '\0';
    }
    ~ScratchSettings()
    {
        if (folder_[0] != '\0')
            rmdir(folder_);
    }
    ScratchSettings(const ScratchSettings&) = delete;
    ScratchSettings& operator=(const ScratchSettings&) = delete;

    bool IsMade() const { return folder_[0] != '\0'; }

private:
    char folder_[32] = "/tmp/tarnwick-bench-XXXXXX";
};

} // namespace tarnwick::bench

#pragma once

// Closing a folder costs the kernel about as much as reading it, so the folders a walk is done
// with are closed on one of its reading threads, in batches: a thread is woken for a batch, and
// past the most the walk closes them itself.
//
//   toClose_   fd fd fd ... (kBatch wakes a thread)  ... (kMost: the walk closes at once)
//   closing_   threads closing a batch taken from it
//
// Guarded by the lock of the readers that close them.

#include <cstddef>
#include <vector>

namespace tarnwick {

class FolderClosing {
public:
    enum class Added { Kept, BatchReady, Refused };
    // Keeps `fd` to be closed on a thread, unless as many wait already.
    Added Add(int fd);

    bool Waiting() const { return !toClose_.empty(); }
    bool InHand() const { return closing_ != 0; }
    // A thread takes the batch to close it, and says when it has.
    std::vector<int> TakeBatch();
    void BatchClosed();
    // Everything waiting, for its owner to close at once.
    std::vector<int> TakeAll();

private:
    static constexpr std::size_t kBatch = 32;
    static constexpr std::size_t kMost = 64;

    std::vector<int> toClose_;
    int closing_ = 0;
};

// Closes every descriptor of `fds`.
void CloseAll(const std::vector<int>& fds);

} // namespace tarnwick

#pragma once

// The threads that read a walk's listings ahead of it: they take the first folder of the walk's
// queue still to be read, read it, and give it back; the walk takes what they read, or lists a
// folder itself when they have not reached it. They also close the folders the walk is done
// with. A thread's state says why it reads, waits or ends (ReaderState, worked out in one place).
//
//   walk's thread                 Readers (one lock)                       reading threads
//   Met(listing's block) ----->   queue_     folders to read, read   <----- NextToRead / PutRead
//   Take(folder)  <-----------    inFlight_  keys being read, each by its thread
//   End(listing)                  budget_    listings out, descriptors
//   Close(fd) ---------------->   closing_   folders to close in batches --> closed on a thread
//                                 tuning_    threads wanted
//
// A thread left reading a folder that never answers keeps the readers alive until its read ends;
// the walk never waits for it.

#include "platform/kernel/descriptorbudget.h"
#include "platform/kernel/folderclosing.h"
#include "platform/kernel/listingread.h"
#include "platform/kernel/readercount.h"
#include "platform/kernel/walkqueue.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tarnwick {

// What one reading thread is doing, and so why it sleeps when it does.
enum class ReaderState {
    Idle,           // no folder waits to be read: woken when the walk meets more
    Reading,        // a listing in hand, read outside the lock
    WaitingForRoom, // as many listings are out as may be: woken once the walk has taken half
    MakingRoom,     // as WaitingForRoom, but a folder the walk reaches sooner than one read is
                    // still to be read: that listing is dropped, to be read again later, for it.
                    // Only where several threads read: one alone reads in the walk's order, and
                    // a walk that meets folders of its own before the reader is better served
                    // reading them itself than by the reader reading far ones twice
    Resting,        // the process ran out of descriptors: woken when the walk takes or ends a listing
    Closing,        // closing a batch of folders the walk is done with
    GivingWay,      // more threads read than listings call for: woken if they slow down
    Stopping,       // the walk is over: the thread ends
};

class Readers final : public FolderCloser, public std::enable_shared_from_this<Readers> {
public:
    ~Readers() { Stop(); }

    // The walk reads ahead from now on, or reads its own listings: where it reads its own, a
    // thread has time to close its folders.
    void SetAhead(bool ahead);

    // The folders, to be read, among a block of entries of the walk's listing `serial`.
    void Met(std::uint64_t serial, const std::shared_ptr<OpenedFolder>& folder, const std::byte* entries,
             std::size_t size);
    // The listing of folder `key` when it was read (waiting while it is being read); otherwise
    // nothing, and the walk lists it itself, as listing `ownSerial`.
    std::optional<ListingAhead> Take(const FolderKey& key, std::uint64_t ownSerial);
    void End(std::uint64_t serial);
    // Gives back every descriptor held ahead of the walk, for a walk that has run out of them.
    void Shed();
    // Until the threads have read all they may for now.
    void WaitUntilIdle();
    void Close(int fd) override;
    // False when threads are left to finish reads of their own: a folder that never answers
    // holds a reading thread, and never the walk's. Such readers take no more work.
    bool Stop();

private:
    ReaderState NextState(std::size_t index);
    void Run(std::size_t index);
    void Read(std::byte* buffer, bool& probe, std::unique_lock<std::mutex>& lock);
    void WakeForJobs(std::size_t met);
    void Grow();
    void StartThread();
    bool InFlight(const FolderKey& key) const;
    std::size_t Out() const { return queue_.ReadCount() + inFlight_.size(); }
    void WalkMovedOn();

    std::mutex mutex_;
    std::condition_variable work_; // the reading threads wait on it, each for its own reason
    // but threads with nothing to read, which are woken one for each folder met: waking them
    // all for each would keep the processors busy with threads that go back to sleep.
    std::condition_variable idle_;
    std::size_t idleThreads_ = 0;
    std::condition_variable done_; // the walk waits on it for a listing being read
    std::vector<std::thread> threads_;
    std::deque<ReaderState> states_; // each thread's, by its place; outlives the threads left reading
    WalkQueue queue_;
    std::vector<const FolderKey*> inFlight_; // being read, each by its thread
    DescriptorBudget budget_;
    FolderClosing closing_;
    ReaderTuning tuning_;
    bool ahead_ = false;   // the walk reads ahead
    bool sized_ = false;   // the threads wanted and the room are set for this walk
    bool stopping_ = false;
};

} // namespace tarnwick

#include "platform/kernel/readers.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <unistd.h>
#include <utility>

namespace tarnwick {

namespace {

// How long stopping waits for reads in hand before leaving the readers to them, and how long a
// walk short of descriptors waits for reads in hand to give theirs up.
constexpr std::chrono::milliseconds kStopGrace{50};

// A reading thread closes what it drops itself: handing it to the readers would take the lock
// it may hold.
thread_local bool onReaderThread = false;

} // namespace

void Readers::SetAhead(bool ahead)
{
    std::lock_guard lock(mutex_);
    ahead_ = ahead;
}

void Readers::Met(std::uint64_t serial, const std::shared_ptr<OpenedFolder>& folder, const std::byte* entries,
                  std::size_t size)
{
    std::lock_guard lock(mutex_);
    if (stopping_)
        return;
    const std::size_t met = queue_.Met(serial, folder, entries, size);
    if (met == 0)
        return;
    if (!sized_) {
        sized_ = true;
        tuning_.Start(IsRemote(folder->fd));
        budget_.Size();
    }
    Grow();
    WakeForJobs(met);
}

std::optional<ListingAhead> Readers::Take(const FolderKey& key, std::uint64_t ownSerial)
{
    // What leaves the queue closes its folders after the lock, as closing takes it.
    std::vector<WalkQueue::Folder> dropped;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return !InFlight(key); });
    std::optional<ListingAhead> listing = queue_.Take(key, ownSerial, dropped);
    if (listing)
        WalkMovedOn();
    lock.unlock();
    return listing;
}

void Readers::End(std::uint64_t serial)
{
    std::vector<WalkQueue::Folder> dropped;
    std::lock_guard lock(mutex_);
    queue_.End(serial, dropped);
    WalkMovedOn();
    // `dropped` goes after the lock, declared before it.
}

void Readers::Shed()
{
    std::vector<WalkQueue::Folder> dropped;
    std::vector<int> toClose;
    {
        // The readers rest until the walk takes a listing again, so that what is given back is
        // there for the walk to use; reads in hand are let finish, as each holds a folder.
        std::unique_lock lock(mutex_);
        budget_.RunShort();
        done_.wait_for(lock, kStopGrace, [&] { return inFlight_.empty(); });
        queue_.DropRead(dropped);
        toClose = closing_.TakeAll();
    }
    CloseAll(toClose);
}

void Readers::WaitUntilIdle()
{
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] {
        return inFlight_.empty() && (!queue_.HasToRead() || budget_.RoomWanted() || budget_.Short() || stopping_);
    });
}

void Readers::Close(int fd)
{
    if (!onReaderThread) {
        std::lock_guard lock(mutex_);
        // Where nothing is read ahead, a thread is there to close; where listings are read
        // ahead, only readers well ahead of the walk have time to spare for it. A walk short of
        // descriptors, or one being stopped, closes at once.
        const bool spare = !ahead_ || (!threads_.empty() && queue_.ReadCount() >= DescriptorBudget::kMostOutNearby / 2);
        if (spare && !stopping_ && !budget_.Short()) {
            switch (closing_.Add(fd)) {
            case FolderClosing::Added::Kept:
                return;
            case FolderClosing::Added::BatchReady:
                if (threads_.empty())
                    StartThread();
                if (idleThreads_ > 0)
                    idle_.notify_one();
                else
                    work_.notify_one();
                return;
            case FolderClosing::Added::Refused:
                break;
            }
        }
    }
    close(fd);
}

bool Readers::Stop()
{
    std::vector<std::thread> threads;
    std::vector<bool> reading;
    std::vector<int> finished;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        finished = closing_.TakeAll();
    }
    // The folders the walk is done with are closed before anything is waited for: a read in
    // hand may hold the threads a while, and the process wants its descriptors back.
    CloseAll(finished);
    {
        std::unique_lock lock(mutex_);
        work_.notify_all();
        idle_.notify_all();
        done_.notify_all();
        // A folder that answers ends its read in a moment, and its thread is joined with
        // nothing of it left open; only one that does not answer is left behind.
        done_.wait_for(lock, kStopGrace, [&] { return inFlight_.empty() && !closing_.InHand(); });
        for (std::size_t index = 0; index < threads_.size(); ++index)
            reading.push_back(states_[index] == ReaderState::Reading || states_[index] == ReaderState::Closing);
        threads = std::move(threads_);
        threads_.clear();
    }
    bool leftReading = false;
    for (std::size_t index = 0; index < threads.size(); ++index) {
        if (reading[index]) {
            threads[index].detach();
            leftReading = true;
        } else {
            threads[index].join();
        }
    }
    // What is dropped closes its folders, which takes the lock; still stopping, so they close
    // at once rather than wait for a thread.
    std::vector<WalkQueue::Folder> dropped;
    std::vector<int> toClose;
    {
        std::lock_guard lock(mutex_);
        budget_.Reset();
        tuning_.Reset();
        sized_ = false;
        queue_.Clear(dropped);
        toClose = closing_.TakeAll();
    }
    CloseAll(toClose);
    dropped.clear();
    return !leftReading;
}

// Why a thread reads, waits or ends, by the order in which the reasons weigh.
ReaderState Readers::NextState(std::size_t index)
{
    if (stopping_)
        return ReaderState::Stopping;
    if (closing_.Waiting())
        return ReaderState::Closing;
    if (index >= tuning_.Wanted())
        return ReaderState::GivingWay;
    if (budget_.Short())
        return ReaderState::Resting;
    if (budget_.RoomWanted())
        return tuning_.Wanted() > 1 && queue_.ToReadBeforeLatestRead() ? ReaderState::MakingRoom
                                                                        : ReaderState::WaitingForRoom;
    if (!queue_.HasToRead())
        return ReaderState::Idle;
    return ReaderState::Reading;
}

void Readers::Run(std::size_t index)
{
    onReaderThread = true;
    // Whether the last listing this thread read was slow.
    bool probe = false;
    const auto buffer = std::make_unique<std::byte[]>(kReadSize);
    std::unique_lock lock(mutex_);
    for (;;) {
        const ReaderState state = NextState(index);
        states_[index] = state;
        switch (state) {
        case ReaderState::Stopping:
            done_.notify_all();
            return;
        case ReaderState::Closing: {
            const std::vector<int> closing = closing_.TakeBatch();
            lock.unlock();
            CloseAll(closing);
            lock.lock();
            closing_.BatchClosed();
            break;
        }
        case ReaderState::Idle:
            ++idleThreads_;
            done_.notify_all();
            idle_.wait(lock);
            --idleThreads_;
            break;
        case ReaderState::WaitingForRoom:
        case ReaderState::Resting:
        case ReaderState::GivingWay:
            done_.notify_all();
            work_.wait(lock);
            break;
        case ReaderState::MakingRoom: {
            std::vector<WalkQueue::Folder> dropped;
            queue_.DropLatestRead(dropped);
            Read(buffer.get(), probe, lock);
            lock.unlock();
            dropped.clear();
            lock.lock();
            break;
        }
        case ReaderState::Reading:
            Read(buffer.get(), probe, lock);
            break;
        }
    }
}

void Readers::Read(std::byte* buffer, bool& probe, std::unique_lock<std::mutex>& lock)
{
    std::optional<WalkQueue::Entry> entry = queue_.NextToRead();
    if (!entry)
        return;
    WalkQueue::Folder& folder = entry->second;
    inFlight_.push_back(&folder.key);
    budget_.Reading(Out(), tuning_.Wanted());
    // Only a listing that gave up the processor waited on the file system: one that was merely
    // kept from running by other work does not call for more threads. Asking costs a system
    // call, so it is asked only where listings have been slow.
    const bool timed = probe || tuning_.Wanted() > 1;
    const std::size_t wanted = tuning_.Wanted();
    lock.unlock();
    const auto start = std::chrono::steady_clock::now();
    const long switches = timed ? VoluntarySwitches() : 0;
    ListingAhead listing = ReadListing(*folder.parent, folder.key.name, buffer, weak_from_this());
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const bool waited = timed && VoluntarySwitches() != switches;
    probe = took > ReaderTuning::kSlowListing;
    CloseLeaf(listing);
    lock.lock();
    // Nothing takes a read in hand off the list but the thread that reads it.
    const auto reading = std::find(inFlight_.begin(), inFlight_.end(), &folder.key);
    assert(reading != inFlight_.end());
    inFlight_.erase(reading);
    tuning_.Ended(waited ? took : std::chrono::microseconds{0}, took, inFlight_.size() + 1, !queue_.HasToRead());
    std::size_t met = 0;
    if (OutOfDescriptors(listing.error)) {
        // Not the folder's fault: it is read again once the walk has taken what is out.
        if (queue_.Lists(folder.key.serial) && Out() != 0) {
            budget_.RunShort();
            queue_.PutBack(std::move(*entry));
        }
    } else if (listing.error == ENOTDIR && !listing.folder) {
        // An entry of unknown type that was no folder: the walk never asks for it.
    } else if (!stopping_ && queue_.Lists(folder.key.serial)) {
        met = queue_.PutRead(std::move(*entry), std::move(listing));
        Grow();
    }
    done_.notify_all();
    // Threads that gave way may read again.
    if (tuning_.Wanted() > wanted)
        work_.notify_all();
    WakeForJobs(met);
}

// New folders matter only to threads with none: one waiting for room is woken once the walk
// has taken half, not for each listing the walk meets.
void Readers::WakeForJobs(std::size_t met)
{
    for (std::size_t woken = 0; woken < met && woken < idleThreads_; ++woken)
        idle_.notify_one();
}

// Starts the threads wanted that are not there yet; those giving way are woken by the next
// notice.
void Readers::Grow()
{
    while (!stopping_ && threads_.size() < tuning_.Wanted() && threads_.size() < queue_.ToReadCount() + inFlight_.size())
        StartThread();
}

void Readers::StartThread()
{
    const std::size_t index = threads_.size();
    if (states_.size() <= index)
        states_.push_back(ReaderState::Idle);
    threads_.emplace_back([self = shared_from_this(), index] { self->Run(index); });
}

bool Readers::InFlight(const FolderKey& key) const
{
    return std::any_of(inFlight_.begin(), inFlight_.end(), [&](const FolderKey* reading) { return *reading == key; });
}

// The walk took or ended a listing: a descriptor may be free again, and there may be room.
void Readers::WalkMovedOn()
{
    if (budget_.WalkMovedOn(Out(), tuning_.Wanted()))
        work_.notify_all();
}

} // namespace tarnwick

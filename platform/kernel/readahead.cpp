#include "platform/kernel/readahead.h"

#include "platform/kernel/readercount.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <linux/magic.h>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tarnwick {

// The kernel gives the last entry of a read the position the next read would start from, and
// ext4 marks the end of a folder with the largest position there is, which no entry has: a read
// that reaches it is then the last, and the one that would only say so is spared. A short read
// proves nothing, as a signal ends a read early; a file system that marks the end otherwise is
// simply read once more.
bool ReachesEnd(const std::byte* block, std::size_t size)
{
    constexpr auto kEndOfFolder = std::numeric_limits<std::int64_t>::max();
    const dirent64* last = nullptr;
    for (std::size_t offset = 0; offset < size; offset += last->d_reclen)
        last = reinterpret_cast<const dirent64*>(block + offset);
    return last != nullptr && last->d_off == kEndOfFolder;
}

std::uint64_t NewListingSerial()
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {

// How far the reader runs ahead: listings read and not yet taken, and those being read, each
// holding a descriptor. Once that many are out, it rests until half of them are taken, so that
// it is woken once per many listings, not for each. Where listings are slow, many threads read
// at once and finish out of turn, so the reader runs further ahead, within a share of the
// process's descriptors.
constexpr std::size_t kMostOutNearby = 64;
constexpr std::size_t kMostOutRemote = 1024;
// A larger folder's first entries are read ahead, and the rest when the walk reaches them.
constexpr std::size_t kMostBytesAhead = 64 * 1024;
constexpr std::size_t kReadSize = 32 * 1024;
// Closing a folder costs the kernel about as much as reading it, so a walk's folders are closed
// on a thread of the reader, in batches: it is woken for this many, and past the most the walk
// closes them itself.
constexpr std::size_t kCloseBatch = 32;
constexpr std::size_t kMostToClose = 64;
// How long stopping waits for reads in hand before leaving the reader to them, and how long a
// walk short of descriptors waits for reads in hand to give theirs up.
constexpr std::chrono::milliseconds kStopGrace{50};
// Reading threads: one where listings are ready at once, as on a local disk, where another
// would only cost; while listings keep waiting on a server, as many as it serves at once, up to
// the most (see ReaderCount). A listing that made its thread wait this long, on average, is slow.
constexpr std::size_t kMostReaders = 32;
constexpr std::chrono::microseconds kSlowListing{500};
// On a file system known to be remote, this many start, before any listing is timed.
constexpr std::size_t kRemoteReaders = 12;
// Where the file system is not known to be remote, reading ahead starts once this many of the
// walk's own listing calls in a row were slow: one alone may only have lost the processor.
constexpr int kSlowInARow = 3;

// The process may open no more files: the walk's own folders come first.
bool OutOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE;
}

// Whether the folder is on a file system where each listing asks a server: a hint only, as the
// time listings take is what counts.
bool IsRemote(int fd)
{
    struct statfs info {};
    if (fstatfs(fd, &info) != 0)
        return false;
    constexpr unsigned long kCifs = 0xFF534D42, kSmb2 = 0xFE534D42, kFuse = 0x65735546, kCeph = 0x00C36400,
                            kAfs = 0x5346414F, kNcp = 0x564C, kCoda = 0x73757245;
    switch (static_cast<unsigned long>(info.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case V9FS_MAGIC:
    case kCifs:
    case kSmb2:
    case kFuse:
    case kCeph:
    case kAfs:
    case kNcp:
    case kCoda:
        return true;
    default:
        return false;
    }
}

long VoluntarySwitches()
{
    struct rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

thread_local bool onReaderThread = false;
thread_local bool probeNext = false; // the last listing this thread read was slow

// A folder by the listing it was found in and its name there.
struct Key {
    std::uint64_t serial = 0;
    std::string name;
    bool operator==(const Key&) const = default;
};

// A key without a copy of its name, for looking jobs up by.
struct KeyView {
    std::uint64_t serial = 0;
    std::string_view name;
    bool operator==(const KeyView&) const = default;
};

KeyView View(const Key& key)
{
    return {key.serial, key.name};
}

struct KeyHash {
    std::size_t operator()(const KeyView& key) const
    {
        return std::hash<std::string_view>()(key.name) ^ (key.serial * 0x9E3779B97F4A7C15ull);
    }
};

// Where a folder comes in the walk: the places of its folder and of itself among its parent's
// subfolders, from the top. A walk goes deep first, so it reaches folders in the order of these.
using Order = std::vector<std::uint32_t>;

// A folder's order, kept as the order of the listing it was met in, which all the subfolders
// met there share, and its place among them.
struct Place {
    std::shared_ptr<const Order> within;
    std::uint32_t index = 0;

    std::shared_ptr<const Order> Whole() const
    {
        auto order = std::make_shared<Order>(*within);
        order->push_back(index);
        return order;
    }
};

// Whether the walk reaches `a` before `b`: a folder comes before those inside it, and each
// before its later siblings and theirs.
bool Sooner(const Place& a, const Place& b)
{
    const Order& first = *a.within;
    const Order& second = *b.within;
    const std::size_t common = std::min(first.size(), second.size());
    for (std::size_t level = 0; level < common; ++level)
        if (first[level] != second[level])
            return first[level] < second[level];
    if (first.size() == second.size())
        return a.index < b.index;
    if (first.size() < second.size())
        return a.index <= second[common];
    return first[common] < b.index;
}

struct Job {
    Key key;
    Place place;
    std::shared_ptr<OpenedFolder> parent;
};

// Folders a walk does not know the place of (a link it follows) share one: the order they were
// met in tells them apart.
struct QueuePlace {
    Place place;
    std::uint64_t met = 0;
};

struct QueueOrder {
    bool operator()(const QueuePlace& a, const QueuePlace& b) const
    {
        if (Sooner(a.place, b.place))
            return true;
        if (Sooner(b.place, a.place))
            return false;
        return a.met < b.met;
    }
};

using Queue = std::map<QueuePlace, Job, QueueOrder>;

struct Ready {
    Job job;
    ListingAhead listing;
};

// A listing whose subfolders may be asked for: live in the walk, or read and not yet taken.
struct OpenListing {
    std::shared_ptr<const Order> order;
    std::uint32_t subfolders = 0; // met so far, which places the next
};

// Subfolders among listed entries: those the listing says are folders, and those whose type it
// does not say (some network file systems never do), which opening will tell.
std::vector<Job> SubfolderJobs(std::uint64_t serial, const std::shared_ptr<OpenedFolder>& folder,
                               const std::byte* entries, std::size_t size)
{
    std::vector<Job> jobs;
    for (std::size_t offset = 0; offset < size;) {
        const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
        offset += entry->d_reclen;
        if ((entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) && std::strcmp(entry->d_name, ".") != 0
            && std::strcmp(entry->d_name, "..") != 0)
            jobs.push_back({{serial, entry->d_name}, {}, folder});
    }
    return jobs;
}

ListingAhead ReadListing(const Job& job, std::byte* buffer)
{
    ListingAhead listing;
    listing.serial = NewListingSerial();
    const int fd = openat(job.parent->fd, job.key.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        listing.error = errno;
        return listing;
    }
    listing.folder = std::make_shared<OpenedFolder>(fd);
    // The walk asks each folder it enters for its identity, to enter none twice.
    struct stat status {};
    if (fstat(fd, &status) == 0)
        listing.id = FileIdOf(status.st_dev, status.st_ino);
    while (listing.entries.size() < kMostBytesAhead) {
        const ssize_t read = getdents64(fd, buffer, kReadSize);
        if (read <= 0) {
            listing.error = read < 0 ? errno : 0;
            listing.complete = read == 0;
            break;
        }
        listing.entries.insert(listing.entries.end(), buffer, buffer + read);
        if (ReachesEnd(buffer, std::size_t(read))) {
            listing.complete = true;
            break;
        }
    }
    return listing;
}

// What one reading thread is doing, and so why it sleeps when it does. Each thread works out
// its next state under the reader's lock, from what the walk has asked for (see NextState).
enum class ReaderState {
    Idle,           // no subfolder waits to be read: woken when the walk meets more
    Reading,        // a listing in hand, read outside the lock
    WaitingForRoom, // as many listings are out as may be: woken once the walk has taken half
    MakingRoom,     // as WaitingForRoom, but a subfolder the walk reaches sooner than one read is
                    // still to be read: that listing is dropped, to be read again later, for it.
                    // Only where several threads read: one alone reads in the walk's order, and
                    // a walk that meets folders of its own before the reader is better served
                    // reading them itself than by the reader reading far ones twice
    Resting,        // the process ran out of descriptors: woken when the walk takes or ends a listing
    Closing,        // closing a batch of folders the walk is done with
    GivingWay,      // more threads read than listings call for: woken if they slow down
    Stopping,       // the walk is over: the thread ends
};

// How a walk's listings are read: by the walk itself, as on a local disk, or ahead of it by the
// reader's threads, as where each listing waits on a server. Decided by the file system at the
// walk's first folder, and set to reading ahead once the walk's own listings keep it waiting.
enum class WalkReading {
    Undecided, // no folder of this walk asked yet
    Own,       // the walk reads its own listings
    Ahead,     // the reader's threads read them ahead
};

class Reader : public std::enable_shared_from_this<Reader> {
public:
    ~Reader() { Stop(); }

    // Asked by the walk's thread alone, which also stops the reader: no lock.
    bool Engaged(int folder)
    {
        if (reading_ == WalkReading::Undecided)
            reading_ = IsRemote(folder) ? WalkReading::Ahead : WalkReading::Own;
        return reading_ == WalkReading::Ahead;
    }

    void NoteOwnListing(std::chrono::steady_clock::duration took)
    {
        slowInARow_ = took > kSlowListing ? slowInARow_ + 1 : 0;
        if (slowInARow_ >= kSlowInARow)
            reading_ = WalkReading::Ahead;
    }

    void Add(std::vector<Job> jobs, std::uint64_t parent)
    {
        std::lock_guard lock(mutex_);
        // A listing the walk opened itself where nothing was read ahead is the first of the walk.
        OpenListing& place = openListings_[parent];
        if (!place.order)
            place.order = std::make_shared<const Order>();
        for (Job& job : jobs)
            job.place = {place.order, place.subfolders++};
        if (jobs.empty())
            return;
        if (!sized_) {
            sized_ = true;
            wanted_ = IsRemote(jobs.front().parent->fd) ? kRemoteReaders : 1;
            readers_.Set(wanted_);
            struct rlimit descriptors {};
            getrlimit(RLIMIT_NOFILE, &descriptors);
            mostOutRemote_ = std::clamp<std::size_t>(descriptors.rlim_cur / 4, kMostOutNearby, kMostOutRemote);
        }
        Push(std::move(jobs));
        Grow();
        WakeForJobs();
    }

    std::optional<ListingAhead> Take(const Key& key, std::uint64_t ownSerial)
    {
        // A job the walk does itself no longer keeps its parent open; that closes after the lock.
        std::optional<Job> released;
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return !InFlight(key); });
        const auto ready = std::find_if(ready_.begin(), ready_.end(), [&](const Ready& entry) { return entry.job.key == key; });
        if (ready == ready_.end()) {
            released = DropPending(key);
            // Its subfolders come where it does in the walk; one never met (a link) comes last
            // of its folder's.
            if (released) {
                openListings_[ownSerial].order = released->place.Whole();
            } else if (const auto parent = openListings_.find(key.serial); parent != openListings_.end()) {
                if (parent->second.order)
                    openListings_[ownSerial].order = Place{parent->second.order, UINT32_MAX}.Whole();
            }
            return std::nullopt;
        }
        ListingAhead listing = std::move(ready->listing);
        ready_.erase(ready);
        WalkMovedOn();
        return listing;
    }

    void End(std::uint64_t serial)
    {
        std::vector<Ready> dropped;
        {
            std::lock_guard lock(mutex_);
            if (openListings_.erase(serial) == 0)
                return;
            DropReadFrom(serial, dropped);
            WalkMovedOn();
        }
    }

    void Shed()
    {
        // What is dropped closes its folders after the lock, as closing takes it.
        std::vector<Ready> ready;
        std::vector<std::shared_ptr<OpenedFolder>> parents;
        std::vector<int> toClose;
        {
            // The readers rest until the walk takes a listing again, so that what is given back
            // is there for the walk to use; reads in hand are let finish, as each holds a folder.
            std::unique_lock lock(mutex_);
            shortOfDescriptors_ = true;
            done_.wait_for(lock, kStopGrace, [&] { return inFlight_.empty(); });
            for (const Ready& entry : ready_)
                openListings_.erase(entry.listing.serial);
            ready = std::move(ready_);
            ready_.clear();
            // Subfolders waiting to be read keep what they would be opened from.
            for (auto job = pending_.begin(); job != pending_.end();) {
                if (openListings_.count(job->second.key.serial) != 0) {
                    ++job;
                    continue;
                }
                pendingByKey_.erase(View(job->second.key));
                parents.push_back(std::move(job->second.parent));
                job = pending_.erase(job);
            }
            toClose = std::move(toClose_);
            toClose_.clear();
        }
        for (const int fd : toClose)
            close(fd);
    }

    void WaitUntilIdle()
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] {
            return inFlight_.empty() && (pending_.empty() || roomWanted_ || shortOfDescriptors_ || stopping_);
        });
    }

    void Close(int fd)
    {
        if (!onReaderThread) {
            std::lock_guard lock(mutex_);
            // Where nothing is read ahead, a thread is there to close; where listings are read
            // ahead, only a reader well ahead of the walk has time to spare for it. A walk short
            // of descriptors, or one being stopped, closes at once.
            const bool spare = reading_ != WalkReading::Ahead || (!threads_.empty() && ready_.size() >= kMostOutNearby / 2);
            if (spare && !stopping_ && !shortOfDescriptors_ && toClose_.size() < kMostToClose) {
                toClose_.push_back(fd);
                if (toClose_.size() >= kCloseBatch) {
                    if (threads_.empty())
                        StartThread();
                    work_.notify_one();
                }
                return;
            }
        }
        close(fd);
    }

    // FALSE when the reader is left to finish reads of its own: a folder that never answers
    // holds a reading thread, and never the walk's. Such a reader takes no more work.
    bool Stop()
    {
        std::vector<std::thread> threads;
        std::vector<bool> reading;
        std::vector<int> finished;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            finished = std::exchange(toClose_, {});
        }
        // The folders the walk is done with are closed before anything is waited for: a read in
        // hand may hold the threads a while, and the process wants its descriptors back.
        for (const int fd : finished)
            close(fd);
        {
            std::unique_lock lock(mutex_);
            work_.notify_all();
            done_.notify_all();
            // A folder that answers ends its read in a moment, and its thread is joined with
            // nothing of it left open; only one that does not answer is left behind.
            done_.wait_for(lock, kStopGrace, [&] { return inFlight_.empty() && closing_ == 0; });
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
        // What is dropped closes its folders, which takes the lock.
        Queue jobs;
        std::vector<Ready> ready;
        std::vector<int> toClose;
        {
            std::lock_guard lock(mutex_);
            if (!leftReading)
                states_.clear();
            reading_ = WalkReading::Undecided;
            sized_ = false;
            slowInARow_ = 0;
            roomWanted_ = false;
            shortOfDescriptors_ = false;
            meanWait_ = {};
            jobs = std::move(pending_);
            pending_.clear();
            pendingByKey_.clear();
            ready = std::move(ready_);
            ready_.clear();
            openListings_.clear();
            toClose = std::move(toClose_);
            toClose_.clear();
        }
        for (const int fd : toClose)
            close(fd);
        // Still stopping, so the folders dropped close at once rather than wait for a thread.
        jobs.clear();
        ready.clear();
        std::lock_guard lock(mutex_);
        stopping_ = leftReading;
        return !leftReading;
    }

private:
    // Why a thread reads, waits or ends, by the order in which the reasons weigh.
    ReaderState NextState(std::size_t index)
    {
        if (stopping_)
            return ReaderState::Stopping;
        if (!toClose_.empty())
            return ReaderState::Closing;
        if (index >= wanted_)
            return ReaderState::GivingWay;
        if (shortOfDescriptors_)
            return ReaderState::Resting;
        if (roomWanted_)
            return wanted_ > 1 && SoonerThanReady() ? ReaderState::MakingRoom : ReaderState::WaitingForRoom;
        if (pending_.empty())
            return ReaderState::Idle;
        return ReaderState::Reading;
    }

    void Run(std::size_t index)
    {
        onReaderThread = true;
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
                std::vector<int> closing = std::move(toClose_);
                toClose_.clear();
                ++closing_;
                lock.unlock();
                for (const int fd : closing)
                    close(fd);
                lock.lock();
                --closing_;
                break;
            }
            case ReaderState::Idle:
            case ReaderState::WaitingForRoom:
            case ReaderState::Resting:
            case ReaderState::GivingWay:
                done_.notify_all();
                work_.wait(lock);
                break;
            case ReaderState::MakingRoom: {
                std::vector<Ready> dropped;
                MakeRoom(dropped);
                if (std::optional<Job> job = NextJob())
                    Read(std::move(*job), buffer.get(), lock);
                lock.unlock();
                dropped.clear();
                lock.lock();
                break;
            }
            case ReaderState::Reading:
                if (std::optional<Job> job = NextJob())
                    Read(std::move(*job), buffer.get(), lock);
                break;
            }
        }
    }

    void Read(Job job, std::byte* buffer, std::unique_lock<std::mutex>& lock)
    {
        inFlight_.push_back(&job.key);
        if (ready_.size() + inFlight_.size() >= MostOut())
            roomWanted_ = true;
        // Only a listing that gave up the processor waited on the file system: one that was
        // merely kept from running by other work does not call for more threads. Asking costs
        // a system call, so it is asked only where listings have been slow.
        const bool probe = probeNext || wanted_ > 1;
        lock.unlock();
        const auto start = std::chrono::steady_clock::now();
        const long switches = probe ? VoluntarySwitches() : 0;
        ListingAhead listing = ReadListing(job, buffer);
        std::vector<Job> subfolders;
        if (listing.folder)
            subfolders = SubfolderJobs(listing.serial, listing.folder, listing.entries.data(), listing.entries.size());
        const auto took = std::chrono::steady_clock::now() - start;
        const bool waited = probe && VoluntarySwitches() != switches;
        probeNext = took > kSlowListing;
        lock.lock();
        // Nothing takes a read in hand off the list but the thread that reads it.
        const auto reading = std::find(inFlight_.begin(), inFlight_.end(), &job.key);
        assert(reading != inFlight_.end());
        inFlight_.erase(reading);
        const auto tookUs = std::chrono::duration_cast<std::chrono::microseconds>(took);
        Measure(waited ? tookUs : std::chrono::microseconds{0}, tookUs);
        if (OutOfDescriptors(listing.error)) {
            // Not the folder's fault: it is read again once the walk has taken what is out.
            if (openListings_.count(job.key.serial) != 0 && !(ready_.empty() && inFlight_.empty())) {
                shortOfDescriptors_ = true;
                Push({std::move(job)});
            }
        } else if (listing.error == ENOTDIR && !listing.folder) {
            // An entry of unknown type that was no folder: the walk never asks for it.
        } else if (!stopping_ && openListings_.count(job.key.serial) != 0) {
            OpenListing& place = openListings_[listing.serial];
            place.order = job.place.Whole();
            for (Job& subfolder : subfolders)
                subfolder.place = {place.order, place.subfolders++};
            Push(std::move(subfolders));
            ready_.push_back({std::move(job), std::move(listing)});
            Grow();
        }
        done_.notify_all();
        WakeForJobs();
    }

    // New jobs matter only to threads with none, or those just let read again: one waiting for
    // room is woken once the walk has taken half, not for each listing the walk meets.
    void WakeForJobs()
    {
        for (std::size_t index = 0; index < threads_.size() && index < wanted_; ++index) {
            if (states_[index] == ReaderState::Idle || states_[index] == ReaderState::GivingWay) {
                work_.notify_all();
                return;
            }
        }
    }

    // The time listings made their threads wait, averaged over the last few: while it is long,
    // the server's pace decides how many threads read; once it is short, threads give way again.
    void Measure(std::chrono::microseconds waited, std::chrono::microseconds took)
    {
        meanWait_ = (meanWait_ * 7 + waited) / 8;
        if (meanWait_ > kSlowListing) {
            readers_.Ended(took, inFlight_.size() + 1, pending_.empty());
            wanted_ = readers_.Get();
        } else if (meanWait_ < kSlowListing / 4 && wanted_ > 1) {
            readers_.Set(--wanted_);
        }
    }

    // Starts the threads wanted that are not there yet; those giving way are woken by the next
    // notice.
    void Grow()
    {
        while (!stopping_ && threads_.size() < wanted_ && threads_.size() < pending_.size() + inFlight_.size())
            StartThread();
    }

    void StartThread()
    {
        const std::size_t index = threads_.size();
        if (states_.size() <= index)
            states_.push_back(ReaderState::Idle);
        threads_.emplace_back([self = shared_from_this(), index] { self->Run(index); });
    }

    std::size_t MostOut() const { return wanted_ <= 1 ? kMostOutNearby : mostOutRemote_; }

    bool InFlight(const Key& key) const
    {
        return std::any_of(inFlight_.begin(), inFlight_.end(), [&](const Key* reading) { return *reading == key; });
    }

    // The walk took or ended a listing: a descriptor may be free again, and there may be room.
    void WalkMovedOn()
    {
        bool wake = std::exchange(shortOfDescriptors_, false);
        if (roomWanted_ && ready_.size() + inFlight_.size() <= MostOut() / 2) {
            roomWanted_ = false;
            wake = true;
        }
        if (wake)
            work_.notify_all();
    }

    void Push(std::vector<Job> jobs)
    {
        for (Job& job : jobs) {
            QueuePlace place{job.place, ++met_};
            const auto pending = pending_.emplace(std::move(place), std::move(job)).first;
            // The index holds a view of the queued key: an entry of the same key goes first.
            pendingByKey_.erase(View(pending->second.key));
            pendingByKey_.emplace(View(pending->second.key), pending);
        }
    }

    std::optional<Job> DropPending(const Key& key)
    {
        const auto byKey = pendingByKey_.find(View(key));
        if (byKey == pendingByKey_.end())
            return std::nullopt;
        const auto pending = byKey->second;
        pendingByKey_.erase(byKey);
        return Extract(pending);
    }

    // The job the walk will reach first, with those of ended listings set aside. Several
    // threads read at once and finish in any order, so this is not simply the latest met.
    std::optional<Job> NextJob()
    {
        while (!pending_.empty()) {
            pendingByKey_.erase(View(pending_.begin()->second.key));
            Job job = Extract(pending_.begin());
            if (openListings_.count(job.key.serial) != 0)
                return job;
        }
        return std::nullopt;
    }

    Job Extract(Queue::iterator pending)
    {
        Job job = std::move(pending->second);
        pending_.erase(pending);
        return job;
    }

    // The listing read that the walk reaches last.
    std::vector<Ready>::iterator LatestReady()
    {
        return std::max_element(ready_.begin(), ready_.end(),
                                [](const Ready& a, const Ready& b) { return Sooner(a.job.place, b.job.place); });
    }

    bool SoonerThanReady()
    {
        // Jobs of ended listings are never read: they must not count as sooner.
        while (!pending_.empty() && openListings_.count(pending_.begin()->second.key.serial) == 0) {
            pendingByKey_.erase(View(pending_.begin()->second.key));
            pending_.erase(pending_.begin());
        }
        return !pending_.empty() && !ready_.empty() && Sooner(pending_.begin()->second.place, LatestReady()->job.place);
    }

    // Drops the listing the walk reaches last, and all read from it, and puts it back to be read.
    void MakeRoom(std::vector<Ready>& dropped)
    {
        const auto latest = LatestReady();
        Ready evicted = std::move(*latest);
        ready_.erase(latest);
        openListings_.erase(evicted.listing.serial);
        DropReadFrom(evicted.listing.serial, dropped);
        Job job = std::move(evicted.job);
        dropped.push_back(std::move(evicted));
        Push({std::move(job)});
    }

    // What was read ahead from an ended listing is never asked for, nor anything in it.
    void DropReadFrom(std::uint64_t serial, std::vector<Ready>& dropped)
    {
        std::vector<std::uint64_t> ended{serial};
        while (!ended.empty()) {
            const std::uint64_t parent = ended.back();
            ended.pop_back();
            for (auto ready = ready_.begin(); ready != ready_.end();) {
                if (ready->job.key.serial != parent) {
                    ++ready;
                    continue;
                }
                ended.push_back(ready->listing.serial);
                openListings_.erase(ready->listing.serial);
                dropped.push_back(std::move(*ready));
                ready = ready_.erase(ready);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable work_; // the reading threads wait on it, each for its own reason
    std::condition_variable done_; // the walk waits on it for a listing being read
    std::vector<std::thread> threads_;
    std::deque<ReaderState> states_; // each thread's, by its place; outlives the threads left reading
    WalkReading reading_ = WalkReading::Undecided; // asked and set by the walk's thread alone
    bool sized_ = false; // the threads wanted and the room are set for this walk
    int slowInARow_ = 0;
    std::size_t wanted_ = 1;         // threads that may read
    std::size_t mostOutRemote_ = kMostOutNearby;
    ReaderCount readers_{kRemoteReaders, kMostReaders};
    std::chrono::microseconds meanWait_{0};
    bool stopping_ = false;
    bool roomWanted_ = false;         // as many listings were out as may be, and not half taken since
    bool shortOfDescriptors_ = false; // until the walk takes or ends a listing
    std::vector<int> toClose_;                              // folders the walk is done with
    int closing_ = 0;                                       // threads closing a batch of them
    Queue pending_;                                         // not yet read, the walk's next first
    std::unordered_map<KeyView, Queue::iterator, KeyHash> pendingByKey_; // by their keys
    std::uint64_t met_ = 0;
    std::vector<Ready> ready_;                              // read and not yet taken
    std::vector<const Key*> inFlight_;                      // being read, each by its thread
    std::unordered_map<std::uint64_t, OpenListing> openListings_; // by serial
};

// Each walking thread has a reader of its own: a search left waiting on a folder that never
// answers keeps its reader to itself, and the next search reads ahead with another.
thread_local Reader* ownReader = nullptr;
thread_local ReadAhead readAheadMode = ReadAhead::WhereSlow;

class ThreadReader {
public:
    ThreadReader() { ownReader = reader_.get(); }
    ~ThreadReader()
    {
        reader_->Stop();
        ownReader = nullptr;
    }

    Reader& Get() { return *reader_; }

    void Stop()
    {
        // A reader left with a read of its own keeps itself alive until the read ends.
        if (!reader_->Stop()) {
            reader_ = std::make_shared<Reader>();
            ownReader = reader_.get();
        }
    }

private:
    std::shared_ptr<Reader> reader_ = std::make_shared<Reader>();
};

ThreadReader& TheThreadReader()
{
    thread_local ThreadReader owner;
    return owner;
}

Reader& TheReader()
{
    return TheThreadReader().Get();
}

} // namespace

OpenedFolder::~OpenedFolder()
{
    if (fd < 0)
        return;
    // Only the walk's own thread hands a folder to its reader to close.
    if (ownReader != nullptr && !onReaderThread)
        ownReader->Close(fd);
    else
        close(fd);
}

void SetReadingAhead(ReadAhead mode)
{
    readAheadMode = mode;
}

bool ReadsAhead(int folder)
{
    switch (readAheadMode) {
    case ReadAhead::Always:
        return true;
    case ReadAhead::Never:
        return false;
    case ReadAhead::WhereSlow:
        break;
    }
    return TheReader().Engaged(folder);
}

void NoteOwnListing(std::chrono::steady_clock::duration took)
{
    TheReader().NoteOwnListing(took);
}

void ReadSubfoldersAhead(std::uint64_t serial, const std::shared_ptr<OpenedFolder>& folder, const std::byte* entries,
                         std::size_t size)
{
    TheReader().Add(SubfolderJobs(serial, folder, entries, size), serial);
}

std::optional<ListingAhead> TakeListingAhead(std::uint64_t serial, std::string_view name, std::uint64_t ownSerial)
{
    return TheReader().Take(Key{serial, std::string(name)}, ownSerial);
}

void EndListingAhead(std::uint64_t serial)
{
    TheReader().End(serial);
}

void ShedReadingAhead()
{
    TheReader().Shed();
}

void WaitForReadingAhead()
{
    TheReader().WaitUntilIdle();
}

void StopReadingAhead()
{
    TheThreadReader().Stop();
}

} // namespace tarnwick

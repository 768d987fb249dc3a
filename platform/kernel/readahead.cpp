#include "platform/kernel/readahead.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace tarnwick {

std::uint64_t NewListingSerial()
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {

// How far the reader runs ahead: listings read and not yet taken, each holding a descriptor.
// Once that many are waiting, it rests until half of them are taken, so that it is woken once
// per many listings, not for each.
constexpr std::size_t kMostReady = 64;
constexpr std::size_t kResumeAt = kMostReady / 2;
// A larger folder's first entries are read ahead, and the rest when the walk reaches them.
constexpr std::size_t kMostBytesAhead = 64 * 1024;
constexpr std::size_t kReadSize = 32 * 1024;
// Closing a folder costs the kernel about as much as reading it, so while the reader is well
// ahead, a walk's folders are closed by the reader too, in batches: it is woken for this many,
// and past the most the walk closes them itself.
constexpr std::size_t kCloseBatch = 32;
constexpr std::size_t kMostToClose = 64;
// How long stopping waits for a read in hand before leaving the reader to it.
constexpr std::chrono::milliseconds kStopGrace{50};

// The process may open no more files: the walk's own folders come first.
bool OutOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE;
}

thread_local bool onReaderThread = false;

// A folder by the listing it was found in and its name there.
struct Key {
    std::uint64_t serial = 0;
    std::string name;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& key) const
    {
        return std::hash<std::string>()(key.name) ^ (key.serial * 0x9E3779B97F4A7C15ull);
    }
};

struct Job {
    Key key;
    std::shared_ptr<OpenedFolder> parent;
    bool dropped = false; // the walk listed it itself
};

struct Ready {
    Key key;
    ListingAhead listing;
};

std::vector<Job> SubfolderJobs(std::uint64_t serial, const std::shared_ptr<OpenedFolder>& folder,
                               const std::byte* entries, std::size_t size)
{
    std::vector<Job> jobs;
    for (std::size_t offset = 0; offset < size;) {
        const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
        offset += entry->d_reclen;
        if (entry->d_type == DT_DIR && std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            jobs.push_back({{serial, entry->d_name}, folder});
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
    }
    return listing;
}

class Reader : public std::enable_shared_from_this<Reader> {
public:
    ~Reader() { Stop(); }

    void Add(std::vector<Job> jobs, std::uint64_t parent)
    {
        std::lock_guard lock(mutex_);
        openListings_.insert(parent);
        if (jobs.empty())
            return;
        Push(std::move(jobs));
        if (!thread_.joinable())
            thread_ = std::thread([self = shared_from_this()] { self->Run(); });
        else if (waiting_ && !waitingForRoom_)
            work_.notify_one();
    }

    std::optional<ListingAhead> Take(const Key& key)
    {
        // A job the walk does itself no longer keeps its parent open; that closes after the lock.
        std::shared_ptr<OpenedFolder> released;
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return !reading_ || !(current_ == key); });
        const auto ready = std::find_if(ready_.begin(), ready_.end(), [&](const Ready& entry) { return entry.key == key; });
        if (ready == ready_.end()) {
            if (const auto pending = pending_.find(key); pending != pending_.end()) {
                Job& job = jobs_[pending->second];
                job.dropped = true;
                released = std::move(job.parent);
                pending_.erase(pending);
            }
            return std::nullopt;
        }
        ListingAhead listing = std::move(ready->listing);
        ready_.erase(ready);
        WakeForRoom();
        return listing;
    }

    void End(std::uint64_t serial)
    {
        std::vector<Ready> dropped;
        {
            std::lock_guard lock(mutex_);
            if (openListings_.erase(serial) == 0)
                return;
            // What was read ahead from an ended listing is never asked for, nor anything in it.
            std::vector<std::uint64_t> ended{serial};
            while (!ended.empty()) {
                const std::uint64_t parent = ended.back();
                ended.pop_back();
                for (auto ready = ready_.begin(); ready != ready_.end();) {
                    if (ready->key.serial != parent) {
                        ++ready;
                        continue;
                    }
                    ended.push_back(ready->listing.serial);
                    openListings_.erase(ready->listing.serial);
                    dropped.push_back(std::move(*ready));
                    ready = ready_.erase(ready);
                }
            }
            WakeForRoom();
        }
    }

    void Shed()
    {
        // What is dropped closes its folders after the lock, as closing takes it.
        std::vector<Ready> ready;
        std::vector<std::shared_ptr<OpenedFolder>> parents;
        std::vector<int> toClose;
        {
            // The reader rests until the walk takes a listing again, so that what is given back
            // is there for the walk to use.
            std::unique_lock lock(mutex_);
            done_.wait(lock, [&] { return !reading_; });
            waitingForRoom_ = true;
            for (const Ready& entry : ready_)
                openListings_.erase(entry.listing.serial);
            ready = std::move(ready_);
            ready_.clear();
            // Subfolders waiting to be read keep what they would be opened from.
            for (Job& job : jobs_) {
                if (!job.dropped && openListings_.count(job.key.serial) == 0) {
                    pending_.erase(job.key);
                    job.dropped = true;
                    parents.push_back(std::move(job.parent));
                }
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
        done_.wait(lock, [&] { return !reading_ && (pending_.empty() || waitingForRoom_); });
    }

    void Close(int fd)
    {
        if (!onReaderThread) {
            std::lock_guard lock(mutex_);
            // Only a reader well ahead of the walk has time to spare for it.
            if (thread_.joinable() && !stopping_ && ready_.size() >= kResumeAt && toClose_.size() < kMostToClose) {
                toClose_.push_back(fd);
                if (toClose_.size() >= kCloseBatch && waiting_)
                    work_.notify_one();
                return;
            }
        }
        close(fd);
    }

    // FALSE when the reader is left to finish a read of its own: a folder that never answers
    // holds the reader's thread, and never the walk's. Such a reader takes no more work.
    bool Stop()
    {
        bool reading = false;
        {
            std::unique_lock lock(mutex_);
            stopping_ = true;
            work_.notify_one();
            done_.notify_all();
            // A folder that answers ends its read in a moment, and the reader is joined with
            // nothing of it left open; only one that does not answer is left behind.
            done_.wait_for(lock, kStopGrace, [&] { return !reading_; });
            reading = reading_;
        }
        if (reading && thread_.joinable())
            thread_.detach();
        else if (thread_.joinable())
            thread_.join();
        // What is dropped closes its folders, which takes the lock.
        std::vector<Job> jobs;
        std::vector<Ready> ready;
        std::vector<int> toClose;
        {
            std::lock_guard lock(mutex_);
            stopping_ = reading;
            waitingForRoom_ = false;
            jobs = std::move(jobs_);
            jobs_.clear();
            pending_.clear();
            ready = std::move(ready_);
            ready_.clear();
            openListings_.clear();
            toClose = std::move(toClose_);
            toClose_.clear();
        }
        for (const int fd : toClose)
            close(fd);
        return !reading;
    }

private:
    void WakeForRoom()
    {
        if (waitingForRoom_ && ready_.size() <= kResumeAt) {
            waitingForRoom_ = false;
            work_.notify_one();
        }
    }

    // Jobs are a stack, and the first subfolder of a listing goes on top: the walk goes deep first.
    void Push(std::vector<Job> jobs)
    {
        for (auto job = jobs.rbegin(); job != jobs.rend(); ++job) {
            pending_[job->key] = jobs_.size();
            jobs_.push_back(std::move(*job));
        }
    }

    // The next job worth reading, with dropped ones and those of ended listings set aside.
    std::optional<Job> NextJob()
    {
        while (!jobs_.empty()) {
            Job job = std::move(jobs_.back());
            jobs_.pop_back();
            if (job.dropped)
                continue;
            pending_.erase(job.key);
            if (openListings_.count(job.key.serial) != 0)
                return job;
        }
        return std::nullopt;
    }

    void Run()
    {
        onReaderThread = true;
        const auto buffer = std::make_unique<std::byte[]>(kReadSize);
        std::vector<int> closing;
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (!toClose_.empty()) {
                std::swap(closing, toClose_);
                lock.unlock();
                for (const int fd : closing)
                    close(fd);
                closing.clear();
                lock.lock();
                continue;
            }
            if (ready_.size() >= kMostReady)
                waitingForRoom_ = true;
            std::optional<Job> job = waitingForRoom_ ? std::nullopt : NextJob();
            if (!job) {
                waiting_ = true;
                done_.notify_all();
                work_.wait(lock);
                waiting_ = false;
                continue;
            }
            current_ = job->key;
            reading_ = true;
            lock.unlock();
            ListingAhead listing = ReadListing(*job, buffer.get());
            std::vector<Job> subfolders;
            if (listing.folder)
                subfolders = SubfolderJobs(listing.serial, listing.folder, listing.entries.data(), listing.entries.size());
            lock.lock();
            reading_ = false;
            if (OutOfDescriptors(listing.error)) {
                // Not the folder's fault: it is read again once the walk has taken what is ready.
                waitingForRoom_ = !ready_.empty();
                if (openListings_.count(job->key.serial) != 0 && waitingForRoom_)
                    Push({std::move(*job)});
            } else if (!stopping_ && openListings_.count(job->key.serial) != 0) {
                openListings_.insert(listing.serial);
                Push(std::move(subfolders));
                ready_.push_back({std::move(job->key), std::move(listing)});
            }
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_; // the reader waits on it: for jobs, for room, or to stop
    std::condition_variable done_; // the walk waits on it for a listing being read
    std::thread thread_;
    bool stopping_ = false;
    bool waiting_ = false; // the reader waits: for jobs, unless it waits for room
    bool waitingForRoom_ = false;
    std::vector<int> toClose_;                             // folders the walk is done with
    std::vector<Job> jobs_;                                // a stack: the next one on top
    std::unordered_map<Key, std::size_t, KeyHash> pending_; // jobs not yet read, by their place
    std::vector<Ready> ready_;                             // read and not yet taken
    std::unordered_set<std::uint64_t> openListings_;       // live or ready: their subfolders may be asked for
    Key current_;                                          // the job being read, while reading_
    bool reading_ = false;
};

// Each walking thread has a reader of its own: a search left waiting on a folder that never
// answers keeps its reader to itself, and the next search reads ahead with another.
thread_local Reader* ownReader = nullptr;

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

void ReadSubfoldersAhead(std::uint64_t serial, const std::shared_ptr<OpenedFolder>& folder, const std::byte* entries,
                         std::size_t size)
{
    TheReader().Add(SubfolderJobs(serial, folder, entries, size), serial);
}

std::optional<ListingAhead> TakeListingAhead(std::uint64_t serial, std::string_view name)
{
    return TheReader().Take(Key{serial, std::string(name)});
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

#include "platform/kernel/readahead.h"

#include "platform/kernel/readers.h"
#include "platform/kernel/readercount.h"

#include <algorithm>
#include <cassert>
#include <mutex>
#include <string>
#include <vector>

namespace tarnwick {

namespace {

// Where the file system is not known to be remote, reading ahead starts once this many of the
// walk's own listing calls in a row were slow: one alone may only have lost the processor.
constexpr int kSlowInARow = 3;

// A test's setting for the walks its thread starts.
thread_local ReadAhead startingMode = ReadAhead::WhereSlow;

// The walks under way, so that a test can wait for those it started.
std::mutex walksMutex;
std::vector<FolderWalk*> walks;

} // namespace

void SetReadingAhead(ReadAhead mode)
{
    startingMode = mode;
}

void WaitForReadingAhead()
{
    // A walk ends on the thread that started it, so those of this thread stay while it waits.
    std::vector<FolderWalk*> mine;
    {
        std::lock_guard lock(walksMutex);
        std::copy_if(walks.begin(), walks.end(), std::back_inserter(mine),
                     [](const FolderWalk* walk) { return walk->Starter() == std::this_thread::get_id(); });
    }
    for (FolderWalk* walk : mine)
        walk->WaitUntilIdle();
}

FolderWalk::FolderWalk()
    : mode_(startingMode)
    , readers_(std::make_shared<Readers>())
{
    std::lock_guard lock(walksMutex);
    walks.push_back(this);
}

FolderWalk::~FolderWalk()
{
    {
        std::lock_guard lock(walksMutex);
        const auto self = std::find(walks.begin(), walks.end(), this);
        assert(self != walks.end());
        walks.erase(self);
    }
    readers_->Stop();
}

std::shared_ptr<OpenedFolder> FolderWalk::Opened(int fd) const
{
    return std::make_shared<OpenedFolder>(fd, readers_);
}

void FolderWalk::Decide(Reading reading)
{
    reading_ = reading;
    readers_->SetAhead(reading == Reading::Ahead);
}

bool FolderWalk::ReadsAhead(int folder)
{
    switch (mode_) {
    case ReadAhead::Always:
        return true;
    case ReadAhead::Never:
        return false;
    case ReadAhead::WhereSlow:
        break;
    }
    if (reading_ == Reading::Undecided)
        Decide(IsRemote(folder) ? Reading::Ahead : Reading::Own);
    return reading_ == Reading::Ahead;
}

void FolderWalk::NoteOwnListing(std::chrono::steady_clock::duration took)
{
    slowInARow_ = took > ReaderTuning::kSlowListing ? slowInARow_ + 1 : 0;
    if (slowInARow_ >= kSlowInARow && reading_ != Reading::Ahead)
        Decide(Reading::Ahead);
}

void FolderWalk::Met(std::uint64_t serial, const std::shared_ptr<OpenedFolder>& folder, const std::byte* entries,
                     std::size_t size)
{
    readers_->Met(serial, folder, entries, size);
}

std::optional<ListingAhead> FolderWalk::Take(std::uint64_t serial, std::string_view name, std::uint64_t ownSerial)
{
    return readers_->Take(FolderKey{serial, std::string(name)}, ownSerial);
}

void FolderWalk::End(std::uint64_t serial)
{
    readers_->End(serial);
}

void FolderWalk::Shed()
{
    readers_->Shed();
}

void FolderWalk::WaitUntilIdle()
{
    readers_->WaitUntilIdle();
}

} // namespace tarnwick

#pragma once

// Listings read ahead of a walk, on threads of their own. A walk lists a folder, then each of
// its subfolders while that listing is live; so the subfolders of such a listing are opened and
// read in advance, deepest first, the way the walk will ask for them. A listing taken from here
// is exactly what opening the folder from its parent's listing and reading it would have given
// a moment earlier. Each walking thread has a reader of its own.
//
// On a local disk a listing is ready as soon as it is asked for, and handing it from one thread
// to another costs more than reading it: a walk there reads its own listings until they keep it
// waiting. On a network folder each listing waits for a server, so the reader keeps many
// listings in flight at once, still the ones the walk will ask for first.

#include "platform/kernel/handles.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tarnwick {

// A folder open for listing, closed with its last holder.
class OpenedFolder {
public:
    explicit OpenedFolder(int descriptor)
        : fd(descriptor)
    {
    }
    ~OpenedFolder();
    OpenedFolder(const OpenedFolder&) = delete;
    OpenedFolder& operator=(const OpenedFolder&) = delete;

    const int fd;
};

// Whether the calling thread's walks read ahead: where listings are slow (on a file system that
// asks a server, or once the walk's own listings keep it waiting), always, or never.
enum class ReadAhead { WhereSlow, Always, Never };
void SetReadingAhead(ReadAhead mode);

// Whether a walk of the calling thread reads the subfolders of a listing of `folder` ahead.
bool ReadsAhead(int folder);

// A listing the walk read itself took this long: a few slow ones in a row set reading ahead on.
void NoteOwnListing(std::chrono::steady_clock::duration took);

// Whether a block of dirent64 records read from a folder holds its last entry, so that no read
// is needed to learn that the folder has no more.
bool ReachesEnd(const std::byte* entries, std::size_t size);

// Every listing has a serial of its own, so that what was found in it can be asked for by it.
std::uint64_t NewListingSerial();

struct ListingAhead {
    std::uint64_t serial = 0;
    std::shared_ptr<OpenedFolder> folder; // null when the folder could not be opened
    int error = 0;                        // errno of the open, or of a read after the entries
    std::optional<FILE_ID_INFO> id;       // the folder's, as it was opened
    std::vector<std::byte> entries;       // dirent64 records, in the order the kernel gave them
    bool complete = false;                // the entries run to the end of the folder
};

// Reads ahead the subfolders among a block of the entries of listing `serial` (dirent64
// records), the first of them soonest, opening them from `folder`.
void ReadSubfoldersAhead(std::uint64_t serial, const std::shared_ptr<OpenedFolder>& folder, const std::byte* entries,
                         std::size_t size);

// The listing of the folder named `name` in listing `serial`, when it was read ahead (waiting
// while it is being read). Otherwise nothing, and it will not be read ahead any more: the walk
// lists it itself, as listing `ownSerial`.
std::optional<ListingAhead> TakeListingAhead(std::uint64_t serial, std::string_view name, std::uint64_t ownSerial);

// Listing `serial` has ended: what was found in it is not asked for any more.
void EndListingAhead(std::uint64_t serial);

// Gives back every descriptor held ahead of the walk, for a walk that has run out of them.
void ShedReadingAhead();

// Waits until the reader has read all it may for now: every subfolder asked for, or as many
// listings as it keeps waiting to be taken.
void WaitForReadingAhead();

// No listing is live: the walk is over, and everything read ahead is dropped. A read under way
// is not waited for, as its folder may never answer: it ends on the reader's thread, which then
// closes what it opened, and the walk's thread reads ahead with a new reader next time.
void StopReadingAhead();

} // namespace tarnwick

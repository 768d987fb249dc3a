#pragma once

// A walk's context: how its listings are read, and the queue of folders it will enter, in its
// order, that its reading threads serve. A walk lists a folder, then each of its subfolders while
// that listing is live; so its listings hand their subfolders to the walk's queue as they read
// them (walkqueue.h), and where listings are slow, threads of the walk read them ahead from there
// (readers.h). A listing taken from here is exactly what opening the folder from its parent's
// listing and reading it would have given a moment earlier.
//
// On a local disk a listing is ready as soon as it is asked for, and handing it from one thread
// to another costs more than reading it: a walk there reads its own listings until they keep it
// waiting. On a network folder each listing waits for a server, so the readers keep many
// listings in flight at once, still the ones the walk will ask for first.
//
//   FolderWalk  reading_ (undecided, own, ahead) --- readers_ --- queue_, threads, budget, closing
//
// The find calls hold the walks (find.h: BeginFolderWalk, and a walk of its own for a listing
// started outside one). SetReadingAhead and WaitForReadingAhead are for tests, which set how
// their walks read and wait for what their readers may read.

#include "platform/kernel/listingread.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

namespace tarnwick {

class Readers;

// Whether walks read ahead: where listings are slow (on a file system that asks a server, or
// once the walk's own listings keep it waiting), always, or never.
enum class ReadAhead { WhereSlow, Always, Never };

// Walks the calling thread starts from now on read ahead as `mode` says.
void SetReadingAhead(ReadAhead mode);

// Waits until the readers of every walk the calling thread started have read all they may for
// now: every subfolder met, or as many listings as they keep waiting to be taken.
void WaitForReadingAhead();

class FolderWalk {
public:
    // A walk started by the calling thread, reading as it last set (SetReadingAhead).
    FolderWalk();
    // The walk is over: everything read ahead is dropped. A read under way is not waited for,
    // as its folder may never answer: it ends on its reader's thread, which then closes what it
    // opened.
    ~FolderWalk();
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    // A folder the walk opened itself, closed on the walk's threads when they have time.
    std::shared_ptr<OpenedFolder> Opened(int fd) const;

    // Whether the walk reads the subfolders of a listing of `folder` ahead.
    bool ReadsAhead(int folder);
    // A listing the walk read itself took this long: a few slow ones in a row set reading ahead on.
    void NoteOwnListing(std::chrono::steady_clock::duration took);

    // The walk's listing `serial` read a block of entries (dirent64 records): the subfolders
    // among them come next in the walk, after those of its blocks before.
    void Met(std::uint64_t serial, const std::shared_ptr<OpenedFolder>& folder, const std::byte* entries,
             std::size_t size);
    // The listing of the folder named `name` in listing `serial`, when it was read ahead
    // (waiting while it is being read). Otherwise nothing, and it will not be read ahead any
    // more: the walk lists it itself, as listing `ownSerial`.
    std::optional<ListingAhead> Take(std::uint64_t serial, std::string_view name, std::uint64_t ownSerial);
    // Listing `serial` has ended: what was met in it is not asked for any more.
    void End(std::uint64_t serial);
    // Gives back every descriptor held ahead of the walk, for a walk that has run out of them.
    void Shed();
    void WaitUntilIdle();

    std::thread::id Starter() const { return starter_; }

private:
    // How the walk's listings are read: by the walk itself, as on a local disk, or ahead of it,
    // as where each listing waits on a server. Decided by the file system at the walk's first
    // folder, and set to reading ahead once the walk's own listings keep it waiting.
    enum class Reading { Undecided, Own, Ahead };

    void Decide(Reading reading);

    const ReadAhead mode_;
    const std::thread::id starter_ = std::this_thread::get_id();
    Reading reading_ = Reading::Undecided; // asked and set by the walk's thread alone
    int slowInARow_ = 0;
    std::shared_ptr<Readers> readers_;
};

} // namespace tarnwick

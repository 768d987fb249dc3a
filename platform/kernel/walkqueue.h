#pragma once

// The folders a walk will enter, in the walk's order, and what has been read of them ahead of
// it. A walk goes deep first: it enters each subfolder where its folder's listing meets it, and
// everything inside before the next. So a folder's place is the path of entry indices that
// leads to it from the top, and the walk reaches folders in the lexicographic order of their
// places. The listings of the walk hand the queue the subfolders they meet, block by block, and
// so do the listings read ahead; the reading threads only ever take the first folder still to
// be read, and give back what they read.
//
//   listings_   serial -> { place of its folder, entries met so far }
//
//   folders_    place -> folder                 byKey_    (listing serial, name) -> folder
//   {0,0}       top/a        read               toRead_   folders to read, the walk's next first
//   {0,0,0}     top/a/x      to read            read_     folders read, listing in hand
//   {0,0,1}     top/a/link   the walk's own
//   {0,1}       top/b        to read
//
// A folder being read is out of the queue, in its reader's hands, until it is given back.
// Nothing here locks: the queue is guarded by the lock of the threads that serve it.

#include "platform/kernel/listingread.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarnwick {

// A folder by the listing it was met in and its name there.
struct FolderKey {
    std::uint64_t serial = 0;
    std::string name;
    bool operator==(const FolderKey&) const = default;
};

// Where a folder comes in the walk: its entry's index in each listing from the top down to it.
using WalkPlace = std::vector<std::uint32_t>;

class WalkQueue {
public:
    struct Folder {
        FolderKey key;
        std::shared_ptr<OpenedFolder> parent; // what it is opened from
        // A link, which may lead anywhere: the walk opens it itself when it points at a folder,
        // and it is in the queue only to keep the place of what the walk lists there.
        bool walkOpens = false;
        std::optional<ListingAhead> listing; // once read
    };
    using Entry = std::pair<WalkPlace, Folder>;

    // The subfolders, and links, among a block of entries (dirent64 records) of listing
    // `serial`, which come after those of its blocks before. Those of a listing the queue does
    // not know come after everything it holds. The number of folders to read among them.
    std::size_t Met(std::uint64_t serial, const std::shared_ptr<OpenedFolder>& folder, const std::byte* entries,
                    std::size_t size);

    // Whether listing `serial` is live in the walk or read ahead: its subfolders may be asked for.
    bool Lists(std::uint64_t serial) const { return listings_.count(serial) != 0; }
    bool HasToRead() const { return !toRead_.empty(); }
    std::size_t ToReadCount() const { return toRead_.size(); }
    std::size_t ReadCount() const { return read_.size(); }

    // The folder the walk reaches first of those still to be read, taken out to be read.
    std::optional<Entry> NextToRead();
    // A folder taken out to be read goes back, to be read again later.
    void PutBack(Entry entry);
    // A folder taken out has been read: it waits for the walk, and its listing hands the queue
    // its subfolders: the number of folders to read among them. Only for a folder whose
    // listing is still live.
    std::size_t PutRead(Entry entry, ListingAhead listing);

    // The walk enters the folder `key`: its listing when it was read, which leaves the queue.
    // Otherwise nothing, and the walk lists it itself as listing `ownSerial`, in its place.
    std::optional<ListingAhead> Take(const FolderKey& key, std::uint64_t ownSerial, std::vector<Folder>& dropped);
    // Listing `serial` has ended: nothing met in it is asked for any more, nor anything inside.
    void End(std::uint64_t serial, std::vector<Folder>& dropped);

    // Whether a folder to be read comes sooner in the walk than one already read.
    bool ToReadBeforeLatestRead() const;
    // The folder read that the walk reaches last, and all read inside it, dropped: it is to be
    // read again.
    void DropLatestRead(std::vector<Folder>& dropped);
    // Every folder read, and all met inside them, dropped: the folders to read of the walk's
    // own listings stay.
    void DropRead(std::vector<Folder>& dropped);
    void Clear(std::vector<Folder>& dropped);

private:
    using Folders = std::map<WalkPlace, Folder>;
    struct ByPlace {
        bool operator()(Folders::const_iterator a, Folders::const_iterator b) const { return a->first < b->first; }
    };
    struct KeyView {
        std::uint64_t serial = 0;
        std::string_view name;
        bool operator==(const KeyView&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const KeyView& key) const;
    };
    struct Listing {
        WalkPlace place;       // of its folder
        std::uint32_t met = 0; // entries met so far, which places the next
    };

    void Insert(WalkPlace place, Folder folder);
    Folder Extract(Folders::iterator folder);
    // Everything met inside the folder at `place`, dropped, and those listings ended.
    void DropInside(const WalkPlace& place, std::vector<Folder>& dropped);
    Listing& ListingOf(std::uint64_t serial);

    Folders folders_;
    std::unordered_map<KeyView, Folders::iterator, KeyHash> byKey_;
    std::set<Folders::const_iterator, ByPlace> toRead_;
    std::set<Folders::const_iterator, ByPlace> read_;
    std::unordered_map<std::uint64_t, Listing> listings_;
    std::uint32_t tops_ = 0; // listings met with no place: each a top of its own
};

} // namespace tarnwick
